#include "headlessrun.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <QComboBox>
#include <QListWidget>

#include "cli/headlesspanel.h"
#include "cli/statusprinter.h"
#include "engine/batchrun.h"
#include "engine/openlog.h"
#include "engine/panelcontrols.h"
#include "engine/reportstatus.h"
#include "engine/saveimage.h"
#include "engine/sessionlog.h"
#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/picbuf.h"
#include "platform/filenames.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

namespace {

constexpr int kMinimumJpegQuality = 5;

/// A problem that keeps the run from starting.
struct Refusal {
    QString text;
};

// Through the bytes of the name, so that a name that is not UTF-8 (also in the current folder)
// keeps them.
QString absolutePath(const QString &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::systemPath(path), error);
    return error ? path : platform::nameFromBytes(absolute.lexically_normal().native());
}

void checkDestination(const QString &dest)
{
    std::error_code error;
    if (!std::filesystem::is_directory(platform::systemPath(dest), error))
        throw Refusal{QStringLiteral("--dest ") + dest + QStringLiteral(" is not a folder")};
}

// The root is a name: one holding a separator or ".." would store outside the destination.
void checkRootName(const QString &root)
{
    if (platform::holdsPathStep(root))
        throw Refusal{QStringLiteral("--root ") + root + QStringLiteral(" contains invalid characters.")};
}

void chooseColourCount(const QString &colours)
{
    QComboBox &box = *engine::panelControls().RenderColors;
    const int entry = box.findText(colours);
    if (entry >= 0)
        box.setCurrentIndex(entry);
    else
        box.setEditText(colours);
}

void applyChoices(const BatchOptions &options, qsizetype firstPicture)
{
    checkRootName(options.root);
    if (options.start + firstPicture > std::numeric_limits<std::int32_t>::max())
        throw Refusal{QStringLiteral("--start ") + QString::number(options.start) +
                      QStringLiteral(" leaves this shard's first serial number past 2147483647")};
    settings::BatchSettings &s = settings::batchSettings();
    const engine::PanelControls &controls = engine::panelControls();
    s.RenderMode = options.renderMode;
    chooseColourCount(options.colours);
    s.Dither = options.dither ? 1 : 0;
    controls.SavFormat->setCurrentIndex(controls.SavFormat->findText(options.format));
    s.Compress = options.compress ? 1 : 0;
    s.JpegQuality = std::int16_t(std::max(options.quality, kMinimumJpegQuality));
    s.NamingMode = options.serial ? 1 : 0;
    s.RootName = options.root;
    // Each picture keeps the serial number it has in the whole list.
    s.StartNumber = std::int32_t(options.start + firstPicture);
    // Ending with the separator, as the destination picker leaves it.
    s.DestPath = platform::joinPath(absolutePath(options.dest), {});
}

void loadPalette(const QString &path)
{
    kit::PicBuf &scratch = *engine::panelControls().ScratchFrame;
    try {
        scratch.setImage(kit::imkLoad(platform::systemPath(absolutePath(path)), 0, 0));
    } catch (const kit::KitError &error) {
        throw Refusal{QStringLiteral("--palette ") + path + QStringLiteral(": ") +
                      QString::fromStdString(error.what())};
    }
    if (scratch.bitsPerPixel() >= 24)
        throw Refusal{QStringLiteral("--palette ") + path + QStringLiteral(": Not a valid palette file!")};
    settings::batchSettings().PaletteChosen = true;
}

// As a pick does: the run's list, and the source folder of the last picked picture.
void pickSources(const QStringList &all, const QStringList &slice)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles = slice;
    s.FileCount = std::int32_t(slice.size());
    for (const QString &picture : slice)
        engine::panelControls().List1->addItem(
            platform::shownText(platform::splitAtLastSeparator(picture).name));
    s.SourcePath = platform::splitAtLastSeparator(all.last()).folder;
}

// The log may be none of the run's pictures, its palette included.
void startLog(const QString &path, const QStringList &runPictures)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.LogFile = absolutePath(path);
    const platform::SplitPath parts = platform::splitAtLastSeparator(s.LogFile);
    s.LogPath = parts.folder;
    s.LogName = parts.name;
    QString reason;
    if (!engine::createSessionLog(s.LogFile, &reason, runPictures) || !engine::writeLogHeader(&reason))
        throw Refusal{QStringLiteral("--log ") + path + QStringLiteral(": ") + reason};
    s.KeepLog = true;
}

/// Hooks the run's status lines and message boxes to the streams for as long as it lives.
class RunOutput {
public:
    RunOutput(StatusPrinter &printer, std::FILE *err)
        : m_previousObserver(
              engine::setStatusObserver([&printer](const QString &line) { printer.print(line); }))
        , m_previousBoxes(platform::setMessageBoxHandler([err](const platform::MessageRecord &box) {
            std::fprintf(err, "orvell-batch: %s %s\n", qUtf8Printable(box.title), qUtf8Printable(box.text));
        }))
    {}
    ~RunOutput()
    {
        engine::setStatusObserver(std::move(m_previousObserver));
        platform::setMessageBoxHandler(std::move(m_previousBoxes));
        engine::setProtectedSources({});
        engine::CloseLog();
    }
    RunOutput(const RunOutput &) = delete;
    RunOutput &operator=(const RunOutput &) = delete;

private:
    engine::StatusObserver m_previousObserver;
    platform::MessageBoxHandler m_previousBoxes;
};

int render(const BatchOptions &options, std::FILE *out, std::FILE *err)
{
    checkDestination(options.dest);
    QStringList pictures;
    for (const QString &picture : options.pictures)
        pictures.append(absolutePath(picture));
    const Slice slice = sliceOf(pictures.size(), options.shard);
    const QStringList mine = pictures.mid(slice.begin, slice.end - slice.begin);

    const HeadlessPanel panel;
    applyChoices(options, slice.begin);
    if (options.renderMode == settings::kRenderToPalette)
        loadPalette(options.palette);
    pickSources(pictures, mine);
    StatusPrinter printer(out, err, options.pictures.mid(slice.begin, slice.end - slice.begin),
                          options.quiet);
    const RunOutput output(printer, err);
    if (!options.inPlace)
        engine::setProtectedSources(pictures);
    if (!options.log.isEmpty())
        startLog(options.log, options.palette.isEmpty() ? pictures : pictures + QStringList{options.palette});
    if (!mine.isEmpty())
        engine::BatchRun();
    printer.finish();
    return printer.errorLines() > 0 ? kRunHadErrors : kRunClean;
}

} // namespace

int runBatch(const BatchOptions &options, std::FILE *out, std::FILE *err)
{
    try {
        return render(options, out, err);
    } catch (const Refusal &refusal) {
        std::fprintf(err, "orvell-batch: %s\n", qUtf8Printable(platform::shownText(refusal.text)));
        return kUsageError;
    }
}

} // namespace orvell::cli
