/*
 * Builds one palette for many pictures by pasting them as tiles on a white canvas, reducing the
 * canvas's colours and storing a small corner of it. CreatePalette asks for the file name, checks
 * the picture count, then calls prepareCanvas, tileEveryPicture and renderAndStorePalette in that
 * order. The canvas lives in run.scratch while run.picture holds the picture being tiled; for the
 * reduction the canvas goes into run.picture. The tile position and size are kept in the batch
 * settings, and AbortRequested there decides between endAborted and endCompleted once the tiling
 * is over.
 */
#include "createpalette.h"

#include <functional>

#include "engine/errorpolicy.h"
#include "engine/picturesahead.h"
#include "engine/picturesteps.h"
#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runframe.h"
#include "engine/runfrontend.h"
#include "engine/tiling.h"
#include "kit/imk.h"
#include "platform/datetime.h"
#include "platform/filenames.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr int kStretchMode = 3;
constexpr int kStretchFlag = 1;
constexpr int kCornerSize = 4;

// Runs a step under the run's policy; the halt box names the picture last loaded.
StepOutcome step(RunContext &run, const std::function<void()> &work)
{
    return underRunPolicy(run, work, run.frontEnd.haltOnLoadError(),
                          QStringLiteral("ERROR LOADING: ") + settings::batchSettings().FileName);
}

QString paletteFilePath()
{
    const settings::BatchSettings &s = settings::batchSettings();
    QString path = platform::joinPath(s.PalettePath, s.PaletteName);
    if (!path.contains(u'.'))
        path += s.PaletteExt;
    return path;
}

// Only reports and shows the box; the caller has to return by itself to end the run.
void halt(RunContext &run, const QString &reported, const QString &boxText)
{
    report(run, reported);
    run.frontEnd.showMessage(boxText, platform::MessageIcon::Exclamation, QStringLiteral("Process Halted:"));
    run.frontEnd.repaintWindow();
}

// Reports the counts and the grid and makes the white canvas in ScratchFrame.
void prepareCanvas(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    report(run, QStringLiteral("Number of pics to analyze: ") + QString::number(s.FileCount));
    report(run, QStringLiteral("Number of colors in palette: ") + QString::number(s.PaletteColors));
    const TileGeometry grid = tileGeometry(s.FileCount);
    s.TilesAcross = std::int16_t(grid.tilesAcross);
    s.TilesDown = std::int16_t(grid.tilesDown);
    report(run, QStringLiteral("Tiling %1 wide by %2 high.").arg(s.TilesAcross).arg(s.TilesDown));
    s.TileWidth = std::int16_t(grid.tileWidth);
    s.TileHeight = std::int16_t(grid.tileHeight);
    report(run, QStringLiteral("Tiles are %1 wide by %2 high.").arg(s.TileWidth).arg(s.TileHeight));
    run.scratch.setPasteMode(0);
    run.scratch.setImage(kit::imkInit(24, kCanvasWidth, kCanvasHeight, kWhite));
    // The position lives in the settings and would otherwise start where the last palette run left
    // it.
    s.TileX = 0;
    s.TileY = 0;
    // Set once for the whole run, as the tiles are all of one size; only the region's X and Y
    // change from picture to picture.
    run.scratch.setRegionW(s.TileWidth);
    run.scratch.setRegionH(s.TileHeight);
    report(run, QStringLiteral("Buffer Prepared."));
}

// Needs the scratch buffer's region to be on the current tile: width and height come from
// prepareCanvas, X and Y from the last of the steps before the paste in tilePicture. Flag and mode
// are set ahead of setRegion, the call that pastes.
void pasteIntoTile(RunContext &run)
{
    run.scratch.setPasteFlag(kStretchFlag);
    run.scratch.setPasteMode(kStretchMode);
    run.scratch.setRegion(run.picture.image());
}

// Moves right by one tile and wraps to the next row when a whole tile no longer fits. On a canvas
// 800 wide with tiles 114 wide the limit is 686: X = 684 still takes the seventh tile, and the
// next move, to 798, goes back to 0 and one tile height down.
void advanceTile(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.TileX = std::int16_t(s.TileX + s.TileWidth);
    if (s.TileX > kCanvasWidth - s.TileWidth) {
        report(run, QStringLiteral("Row Done."));
        s.TileX = 0;
        s.TileY = std::int16_t(s.TileY + s.TileHeight);
    }
}

// One picture from its load to its release, under the run's policy.
PictureEnd tilePicture(RunContext &run, PicturesAhead &ahead, std::size_t position, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const StepOutcome loaded = step(run, [&] {
        report(run, QStringLiteral("Loading ") + s.FileName);
        loadPicture(run, ahead, position);
    });
    // The position is not moved on, so the next picture gets this tile.
    if (loaded == StepOutcome::SkipPicture)
        return PictureEnd::Done;
    if (loaded == StepOutcome::KitFailure) {
        // A picture that cannot be read ends here, its tile left white.
        step(run, [&] { advanceTile(run); });
        return PictureEnd::Done;
    }
    const std::function<void()> steps[] = {
        [&] { redrawIfShown(run); },
        [&] { notePictureSize(run); },
        [&] { letEventsThrough(run); },
        [&] { showPictureInfo(run); },
        [&] {
            run.scratch.setRegionX(s.TileX);
            run.scratch.setRegionY(s.TileY);
            report(run, QStringLiteral("Tile Position = %1, %2").arg(s.TileX).arg(s.TileY));
        },
    };
    // A kit failure in one of these steps, already reported, does not end the picture, unlike in
    // the batch run; only SkipPicture does.
    for (const auto &work : steps)
        if (step(run, work) == StepOutcome::SkipPicture)
            return PictureEnd::Done;
    // The request stays set, as CreatePalette reads it after the loop to choose the aborted
    // ending.
    if (s.AbortRequested) {
        abortWindow.close();
        return PictureEnd::Aborted;
    }
    const std::function<void()> tileSteps[] = {
        // Reported only once the paste succeeded; a paste that fails still takes its tile.
        [&] {
            pasteIntoTile(run);
            letEventsThrough(run);
            report(run, QStringLiteral("Picture tiled."));
        },
        [&] { advanceTile(run); },
        [&] { emptyBuffer(run, run.picture); },
    };
    // When the paste ends in a kit failure, the tile is still passed and the buffer emptied,
    // because each step runs under the policy by itself.
    for (const auto &work : tileSteps)
        if (step(run, work) == StepOutcome::SkipPicture)
            return PictureEnd::Done;
    return PictureEnd::Done;
}

void tileEveryPicture(RunContext &run, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const QStringList sources = s.SourceFiles;
    // Without a store recipe nothing is encoded ahead, as the tiles are not stored one by one.
    PicturesAhead ahead(sources, ColourRecipe{}, std::nullopt);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        abortWindow.repaint();
        if (s.AbortRequested) {
            abortWindow.close();
            return;
        }
        report(run, QStringLiteral("\r"));
        report(run, QStringLiteral("Decomposing Path\\filename..."));
        const platform::SplitPath parts = platform::splitAtLastSeparator(sources[i]);
        s.FileName = parts.name;
        s.SourcePath = parts.folder;
        if (tilePicture(run, ahead, std::size_t(i), abortWindow) == PictureEnd::Aborted)
            return;
    }
}

// The palette buffer is emptied too, so a palette loaded for "To Palette" has to be loaded again.
void emptyBothBuffers(RunContext &run)
{
    emptyBuffer(run, run.scratch);
    emptyBuffer(run, run.picture);
    settings::batchSettings().PaletteChosen = false;
}

void endAborted(RunContext &run, AbortWindow &abortWindow)
{
    emptyBothBuffers(run);
    run.frontEnd.showPictureInfo({});
    report(run, QStringLiteral("Palette Render aborted: ") + platform::nowText());
    report(run, QStringLiteral("Ready..."));
    // Still open if the request came in while the last picture was being pasted, after the loop's
    // last check.
    abortWindow.close();
}

// Reduces the canvas and stores its corner; any failure ends these steps, so no palette file is
// stored from a canvas that was not reduced.
void renderAndStorePalette(RunContext &run, const QString &palettePath)
{
    settings::BatchSettings &s = settings::batchSettings();
    kit::PictureBuffer &picture = run.picture;
    const std::function<void()> steps[] = {
        [&] {
            report(run, QStringLiteral("Done Loading"));
            report(run, QStringLiteral("Compositing..."));
        },
        [&] {
            picture.setImage(run.scratch.image());
            redrawIfShown(run);
        },
        [&] { report(run, QStringLiteral("Analyzing Color Content...")); },
        [&] {
            picture.setImage(kit::imkReduceColors(picture.image(), s.PaletteColors, 1, 1, 1));
            redrawIfShown(run);
        },
        [&] { report(run, QStringLiteral("Palette Rendered.")); },
        [&] {
            // A 4 x 4 corner is enough, since what counts is the palette that goes with it, not
            // the pixels.
            picture.setRegionX(0);
            picture.setRegionY(0);
            picture.setRegionW(kCornerSize);
            picture.setRegionH(kCornerSize);
            const kit::PictureRef corner(picture.region());
            kit::imkStore(platform::systemPath(palettePath), corner.handle(), s.PaletteFormat, 0);
            report(run, QStringLiteral("Palette Saved."));
        },
    };
    for (const auto &work : steps)
        if (step(run, work) != StepOutcome::Continue)
            return;
}

void endCompleted(RunContext &run, AbortWindow &abortWindow)
{
    emptyBothBuffers(run);
    abortWindow.close();
    run.frontEnd.repaintWindow();
    run.frontEnd.showPictureInfo({});
    report(run, QStringLiteral("Palette Render completed: ") + platform::nowText());
    report(run, QStringLiteral("Ready..."));
}

} // namespace

void CreatePalette(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    const RunInProgress running(run.control);
    const bool named = run.frontEnd.askPaletteSaveName();
    run.frontEnd.repaintWindow();
    if (!named) {
        report(run, QStringLiteral("Palette creation canceled."));
        report(run, QStringLiteral("Ready..."));
        return;
    }
    report(run, QStringLiteral("\r"));
    report(run, QStringLiteral("Palette Creation Process Started: ") + platform::nowText());
    // Built after the dialog, which sets the name, and kept, so that the path reported here is the
    // one stored to.
    const QString palettePath = paletteFilePath();
    report(run, QStringLiteral("Creating Palette: ") + palettePath);

    const BusyPointer busy(run.frontEnd);
    if (run.frontEnd.listedPictureCount() < 1) {
        halt(run, QStringLiteral("No Files Selected! "), QStringLiteral("No Files Selected!"));
        return;
    }
    s.FileCount = run.frontEnd.listedPictureCount();
    // A count equal to the limit still passes.
    if (s.FileCount > kMostPalettePictures) {
        halt(run, QStringLiteral("Too many pics selected!"),
             QStringLiteral("Sorry, only 100 source files, Max."));
        return;
    }
    // A bad_alloc while the canvas is made, for one, comes back as SkipPicture; the run then ends
    // before the abort window is made.
    if (step(run, [&] { prepareCanvas(run); }) == StepOutcome::SkipPicture) {
        emptyBothBuffers(run);
        report(run, QStringLiteral("Ready..."));
        return;
    }

    AbortWindow abortWindow(run.frontEnd);
    tileEveryPicture(run, abortWindow);
    if (s.AbortRequested) {
        endAborted(run, abortWindow);
        return;
    }
    // Returns at its first failure without telling the caller; endCompleted follows all the same,
    // so the buffers are emptied and the closing lines written either way.
    renderAndStorePalette(run, palettePath);
    endCompleted(run, abortWindow);
}

} // namespace orvell::engine
