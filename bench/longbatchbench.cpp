// A batch run over 1,000 small real pictures, each reduced to 236 colours with dithering and
// stored as BMP, as the engine does it. Reports the resident size after the 100th and after the
// 1,000th picture: a long batch must not grow memory.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "engine/batchrun.h"
#include "engine/plainfrontend.h"
#include "engine/runcontext.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"

namespace {

using namespace orvell;

constexpr int kPictures = 1000;
constexpr int kFirstSample = 100;

constexpr const char *kSources[] = {
    "bmp/pal8.bmp",     "bmp/rgb24.bmp",      "jpg/hopper.jpg",   "gif/muybridge.gif",
    "tga/utc24.tga",    "tif/zackthecat.tif", "png/basn2c08.png", "gif/hippopotamus.regular.gif",
    "tif/smallliz.tif", "pcx/im_input.pcx",
};

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    return 0;
}

QStringList copiedPictures(const QString &folder)
{
    QStringList paths;
    for (int i = 0; i < kPictures; ++i) {
        const QString source = QStringLiteral(ORVELL_TESTDATA "/images/") + kSources[i % std::size(kSources)];
        const QString copy =
            folder + QStringLiteral("/P%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(source.right(3));
        if (!QFile::copy(source, copy))
            return {};
        paths << copy;
    }
    return paths;
}

void BM_ThousandPictureBatch(benchmark::State &state)
{
    QTemporaryDir sources;
    QTemporaryDir destination;
    const QStringList pictures = copiedPictures(sources.path());
    if (pictures.size() != kPictures) {
        state.SkipWithError("test pictures missing");
        return;
    }
    engine::PlainFrontEnd frontEnd;
    frontEnd.pictures = kPictures;
    engine::RunContext run(frontEnd);
    // The window's start-up choices, serial names and no log.
    settings::setStartUpValues(sources.path());
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles = pictures;
    s.FileCount = kPictures;
    s.DestPath = destination.path();
    s.NamingMode = settings::kSerialNames;
    s.KeepLog = false;

    double afterFirst = 0;
    double afterAll = 0;
    int saved = 0;
    int errors = 0;
    frontEnd.onReport = [&](const QString &text) {
        // A picture is done once the next one starts loading, or the run completes.
        if (text.startsWith(QLatin1String("Loading ")) ||
            text.startsWith(QLatin1String("Processing completed: "))) {
            if (saved == kFirstSample)
                afterFirst = residentMiB();
            if (saved == kPictures)
                afterAll = residentMiB();
        }
        if (text.startsWith(QLatin1String("Saving ")))
            ++saved;
        if (text.startsWith(QLatin1String("ERROR: ")))
            ++errors;
    };
    for (auto _ : state)
        engine::BatchRun(run);
    state.counters["rss_after_100_MiB"] = afterFirst;
    state.counters["rss_after_1000_MiB"] = afterAll;
    state.counters["pictures_saved"] = saved;
    state.counters["errors"] = errors;
}
BENCHMARK(BM_ThousandPictureBatch)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
