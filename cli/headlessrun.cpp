#include "headlessrun.h"

#include <filesystem>
#include <limits>

#include "cli/statusprinter.h"
#include "engine/batchrun.h"
#include "engine/openlog.h"
#include "engine/palettefile.h"
#include "engine/plainfrontend.h"
#include "engine/runcontext.h"
#include "engine/saveimage.h"
#include "platform/filenames.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

namespace {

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

// The window's start-up values (its defaults for every choice), with no preview and no log; the
// command line changes them.
void setStartUpValues()
{
    settings::setStartUpValues(platform::processFolder());
    settings::BatchSettings &s = settings::batchSettings();
    s.ShowImages = false;
    s.KeepLog = false;
}

void applyChoices(const BatchOptions &options, qsizetype firstPicture)
{
    checkRootName(options.root);
    if (options.start + firstPicture > std::numeric_limits<std::int32_t>::max())
        throw Refusal{QStringLiteral("--start ") + QString::number(options.start) +
                      QStringLiteral(" leaves this shard's first serial number past 2147483647")};
    settings::BatchSettings &s = settings::batchSettings();
    s.RenderMode = options.renderMode;
    s.Dither = options.dither ? 1 : 0;
    s.Compress = options.compress ? 1 : 0;
    s.JpegQuality = settings::storedJpegQuality(options.quality);
    s.NamingMode = options.serial ? 1 : 0;
    s.RootName = options.root;
    // Each picture keeps the serial number it has in the whole list.
    s.StartNumber = std::int32_t(options.start + firstPicture);
    // Ending with the separator, as the destination picker leaves it.
    s.DestPath = platform::joinPath(absolutePath(options.dest), {});
}

void loadPalette(kit::PictureBuffer &scratch, const QString &path)
{
    if (const QString reason = engine::loadPaletteFile(scratch, absolutePath(path)); !reason.isEmpty())
        throw Refusal{QStringLiteral("--palette ") + path + QStringLiteral(": ") + reason};
    settings::batchSettings().PaletteChosen = true;
}

// As a pick does: the run's list, and the source folder of the last picked picture.
void pickSources(const QStringList &all, const QStringList &slice)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles = slice;
    s.FileCount = std::int32_t(slice.size());
    s.SourcePath = platform::splitAtLastSeparator(all.last()).folder;
}

// The log may be none of the run's pictures, its palette included.
void startLog(engine::SessionLog &log, const QString &path, const QStringList &runPictures)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.LogFile = absolutePath(path);
    const platform::SplitPath parts = platform::splitAtLastSeparator(s.LogFile);
    s.LogPath = parts.folder;
    s.LogName = parts.name;
    QString reason;
    if (!log.create(s.LogFile, &reason, runPictures) || !engine::writeLogHeader(log, &reason))
        throw Refusal{QStringLiteral("--log ") + path + QStringLiteral(": ") + reason};
    s.KeepLog = true;
}

// What the shards before this one store, in the order one run would store it.
QStringList storedBefore(const QStringList &earlierPictures, const BatchOptions &options,
                         const QString &format)
{
    const settings::BatchSettings &s = settings::batchSettings();
    QStringList stored;
    for (qsizetype i = 0; i < earlierPictures.size(); ++i) {
        const QString name = engine::outputNameOf(platform::splitAtLastSeparator(earlierPictures[i]).name,
                                                  engine::serialText(options.start + i), u'.' + format);
        if (!name.isEmpty())
            stored.append(platform::joinPath(s.DestPath, name));
    }
    return stored;
}

// The command's front end: the options' choices, the status lines to the printer and a message
// box to the error stream.
void showThrough(engine::PlainFrontEnd &frontEnd, const BatchOptions &options, qsizetype pictures,
                 StatusPrinter &printer, std::FILE *err)
{
    frontEnd.pictures = int(pictures);
    frontEnd.format = engine::PlainFrontEnd::entryOf(settings::batchFormatEntries(), options.format);
    frontEnd.colours = engine::PlainFrontEnd::entryOf(settings::renderColorsEntries(), options.colours);
    frontEnd.onReport = [&printer](const QString &line) { printer.print(line); };
    frontEnd.onMessage = [err](const platform::MessageRecord &box) {
        std::fprintf(err, "orvell-batch: %s %s\n", qUtf8Printable(box.title), qUtf8Printable(box.text));
    };
}

int render(const BatchOptions &options, std::FILE *out, std::FILE *err)
{
    checkDestination(options.dest);
    QStringList pictures;
    for (const QString &picture : options.pictures)
        pictures.append(absolutePath(picture));
    const Slice slice = sliceOf(pictures.size(), options.shard);
    const QStringList mine = pictures.mid(slice.begin, slice.end - slice.begin);

    setStartUpValues();
    applyChoices(options, slice.begin);
    engine::PlainFrontEnd frontEnd;
    engine::RunContext run(frontEnd);
    if (options.renderMode == settings::kRenderToPalette)
        loadPalette(run.scratch, options.palette);
    pickSources(pictures, mine);
    StatusPrinter printer(out, err, options.pictures.mid(slice.begin, slice.end - slice.begin),
                          options.quiet);
    showThrough(frontEnd, options, mine.size(), printer, err);
    if (!options.inPlace)
        run.sources.setProtected(pictures);
    run.sources.setStoredBefore(storedBefore(pictures.first(slice.begin), options, frontEnd.format.text));
    if (!options.log.isEmpty())
        startLog(run.log, options.log,
                 options.palette.isEmpty() ? pictures : pictures + QStringList{options.palette});
    if (!mine.isEmpty())
        engine::BatchRun(run);
    engine::CloseLog(run);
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
