// Benchmarks of the kit's operations on real photos, with GraphicsMagick's own quantiser beside
// them as the reference; PSNR against the 24-bit picture is reported as a counter.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include "kit/imk.h"
#include "kit/scale.h"

using namespace orvell::kit;

namespace {

constexpr int kColours = 236;

// The photos: a 1-megapixel one as it is, and the 14.7-megapixel one scaled to 12 megapixels.
enum PhotoSize { k1MP = 1, k12MP = 12 };

QString photoPath(const char *name)
{
    return QStringLiteral(ORVELL_PHOTOS "/") + QString::fromLatin1(name);
}

QTemporaryDir &scratchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The JPEG file of a photo size, written once.
QString photoFile(PhotoSize size)
{
    if (size == k1MP)
        return photoPath("EveningGlow-1280x800.jpg");
    static const QString twelve = [] {
        const PictureRef big(imkLoad(photoPath("Volna-5120x2880.jpg"), 0, 0));
        const PictureRef scaled(imkInit(24, 4240, 2832, 0));
        stretchInto(big.picture(), mutablePictureOf(scaled.handle()), {0, 0, 4240, 2832});
        const QString path = QDir(scratchFolder().path()).filePath("photo12mp.jpg");
        imkStore(path, scaled.handle(), 7, 92);
        return path;
    }();
    return twelve;
}

const PictureRef &photo(PhotoSize size)
{
    static std::map<int, PictureRef> photos;
    auto found = photos.find(size);
    if (found == photos.end())
        found = photos.emplace(size, PictureRef(imkLoad(photoFile(size), 0, 0))).first;
    return found->second;
}

double psnr(const std::uint8_t *original, const std::uint8_t *result, std::size_t bytes)
{
    double squares = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const double d = double(original[i]) - double(result[i]);
        squares += d * d;
    }
    const double mse = squares / double(bytes);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

double psnrOf(const Picture &original, const Picture &result)
{
    std::vector<std::uint8_t> rgb(result.pixelCount() * 3);
    for (int y = 0, i = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x, i += 3) {
            const Rgb c = result.colourAt(x, y);
            rgb[std::size_t(i)] = c.r;
            rgb[std::size_t(i) + 1] = c.g;
            rgb[std::size_t(i) + 2] = c.b;
        }
    return psnr(original.pixels.data(), rgb.data(), rgb.size());
}

void setPixelCounters(benchmark::State &state, const Picture &picture)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(picture.pixelCount()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Load(benchmark::State &state)
{
    const QString file = photoFile(PhotoSize(state.range(0)));
    for (auto _ : state) {
        PictureRef picture(imkLoad(file, 0, 0));
        benchmark::DoNotOptimize(picture.handle());
    }
    setPixelCounters(state, photo(PhotoSize(state.range(0))).picture());
}

void BM_Reduce(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const int dither = int(state.range(1));
    PictureRef result;
    for (auto _ : state)
        result.reset(imkReduceColors(source.handle(), kColours, 1, dither, 1));
    state.counters["PSNR"] = psnrOf(source.picture(), result.picture());
    setPixelCounters(state, source.picture());
}

void BM_Remap(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const PictureRef palette(imkReduceColors(source.handle(), kColours, 1, 0, 1));
    PictureRef result;
    for (auto _ : state)
        result.reset(imkForcePal(source.handle(), palette.handle()));
    state.counters["PSNR"] = psnrOf(source.picture(), result.picture());
    setPixelCounters(state, source.picture());
}

void BM_StoreBmp(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const PictureRef reduced(imkReduceColors(source.handle(), kColours, 1, 0, 1));
    const QString path = QDir(scratchFolder().path()).filePath("out.bmp");
    for (auto _ : state)
        imkStore(path, state.range(1) ? reduced.handle() : source.handle(), 3, 0);
    setPixelCounters(state, source.picture());
}

// GraphicsMagick's own quantiser on the same decoded picture, as the reference.
void BM_GraphicsMagickQuantize(benchmark::State &state)
{
    const PictureRef &source = photo(PhotoSize(state.range(0)));
    const Picture &picture = source.picture();
    Magick::Image original(unsigned(picture.width), unsigned(picture.height), "RGB", Magick::CharPixel,
                           picture.pixels.data());
    Magick::Image result;
    for (auto _ : state) {
        state.PauseTiming();
        result = original;
        result.modifyImage();
        state.ResumeTiming();
        result.quantizeColors(kColours);
        result.quantizeDither(state.range(1) != 0);
        result.quantize();
    }
    std::vector<std::uint8_t> rgb(picture.pixelCount() * 3);
    result.write(0, 0, unsigned(picture.width), unsigned(picture.height), "RGB", Magick::CharPixel, rgb.data());
    state.counters["PSNR"] = psnr(picture.pixels.data(), rgb.data(), rgb.size());
    setPixelCounters(state, picture);
}

void photoSizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"MP"})->Arg(k1MP)->Arg(k12MP)->Unit(benchmark::kMillisecond);
}

void photoSizesAndFlag(benchmark::internal::Benchmark *b, const char *flag)
{
    b->ArgNames({"MP", flag})->ArgsProduct({{k1MP, k12MP}, {0, 1}})->Unit(benchmark::kMillisecond);
}

void withDither(benchmark::internal::Benchmark *b)
{
    photoSizesAndFlag(b, "dither");
}

void withPalette(benchmark::internal::Benchmark *b)
{
    photoSizesAndFlag(b, "palettised");
}

} // namespace

BENCHMARK(BM_Load)->Apply(photoSizes);
BENCHMARK(BM_Reduce)->Apply(withDither);
BENCHMARK(BM_GraphicsMagickQuantize)->Apply(withDither);
BENCHMARK(BM_Remap)->Apply(photoSizes);
BENCHMARK(BM_StoreBmp)->Apply(withPalette);

int main(int argc, char **argv)
{
    Magick::InitializeMagick(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
