#include "createpalette.h"

#include <functional>

#include <QLineEdit>
#include <QListWidget>

#include "engine/errorpolicy.h"
#include "engine/events.h"
#include "engine/panelcontrols.h"
#include "engine/pickers.h"
#include "engine/reportstatus.h"
#include "engine/runcontrol.h"
#include "engine/runframe.h"
#include "engine/tiling.h"
#include "kit/imk.h"
#include "kit/picbuf.h"
#include "platform/datetime.h"
#include "platform/filenames.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr int kStretchMode = 3;
constexpr int kStretchFlag = 1;
constexpr int kCornerSize = 4;

kit::PicBuf &pictureFrame()
{
    return *panelControls().PictureFrame;
}

kit::PicBuf &scratchFrame()
{
    return *panelControls().ScratchFrame;
}

// Runs a step under the run's policy; the halt box names the picture last loaded.
StepOutcome step(const std::function<void()> &work)
{
    return underRunPolicy(work, panelControls().LoadErrorTrap,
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

void halt(const QString &reported, const QString &boxText)
{
    report(reported);
    platform::showMessageBox(boxText, platform::MessageIcon::Exclamation, QStringLiteral("Process Halted:"));
    repaintMainWindow();
}

// Reports the counts and the grid and makes the white canvas in ScratchFrame.
void prepareCanvas()
{
    settings::BatchSettings &s = settings::batchSettings();
    report(QStringLiteral("Number of pics to analyze: ") + QString::number(s.FileCount));
    report(QStringLiteral("Number of colors in palette: ") + QString::number(s.PaletteColors));
    const TileGeometry grid = tileGeometry(s.FileCount);
    s.TilesAcross = std::int16_t(grid.tilesAcross);
    s.TilesDown = std::int16_t(grid.tilesDown);
    report(QStringLiteral("Tiling %1 wide by %2 high.").arg(s.TilesAcross).arg(s.TilesDown));
    s.TileWidth = std::int16_t(grid.tileWidth);
    s.TileHeight = std::int16_t(grid.tileHeight);
    report(QStringLiteral("Tiles are %1 wide by %2 high.").arg(s.TileWidth).arg(s.TileHeight));
    scratchFrame().setPasteMode(0);
    scratchFrame().setImage(kit::imkInit(24, kCanvasWidth, kCanvasHeight, kWhite));
    s.TileX = 0;
    s.TileY = 0;
    scratchFrame().setRegionW(s.TileWidth);
    scratchFrame().setRegionH(s.TileHeight);
    report(QStringLiteral("Buffer Prepared."));
}

void loadPicture(const QString &path)
{
    // Emptied first, so a picture that cannot be read leaves its tile white.
    pictureFrame().setPasteMode(0);
    pictureFrame().setImage(0);
    pictureFrame().setImage(kit::imkLoad(platform::systemPath(path), 0, 0));
}

void showPictureInfo()
{
    const settings::BatchSettings &s = settings::batchSettings();
    report(s.FileName + QStringLiteral(" Loaded."));
    panelControls().PicInfo->setText(platform::shownText(s.FileName) + QStringLiteral(": ") +
                                     QString::number(s.PicWidth) + QStringLiteral(" x ") +
                                     QString::number(s.PicHeight));
}

void pasteIntoTile()
{
    scratchFrame().setPasteFlag(kStretchFlag);
    scratchFrame().setPasteMode(kStretchMode);
    scratchFrame().setRegion(pictureFrame().image());
}

void advanceTile()
{
    settings::BatchSettings &s = settings::batchSettings();
    s.TileX = std::int16_t(s.TileX + s.TileWidth);
    if (s.TileX > kCanvasWidth - s.TileWidth) {
        report(QStringLiteral("Row Done."));
        s.TileX = 0;
        s.TileY = std::int16_t(s.TileY + s.TileHeight);
    }
}

enum class PictureEnd { Done, Aborted };

// One picture from its load to its release, under the run's policy.
PictureEnd tilePicture(const QString &path, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const StepOutcome loaded = step([&] {
        report(QStringLiteral("Loading ") + s.FileName);
        loadPicture(path);
    });
    if (loaded == StepOutcome::SkipPicture)
        return PictureEnd::Done;
    if (loaded == StepOutcome::KitFailure) {
        // A picture that cannot be read ends here, its tile left white.
        step(advanceTile);
        return PictureEnd::Done;
    }
    const std::function<void()> steps[] = {
        [&] {
            if (s.ShowImages)
                pictureFrame().redraw();
        },
        [&] {
            s.PicWidth = pictureFrame().imageWidth();
            s.PicHeight = pictureFrame().imageHeight();
        },
        letEventsThrough,
        showPictureInfo,
        [&] {
            scratchFrame().setRegionX(s.TileX);
            scratchFrame().setRegionY(s.TileY);
            report(QStringLiteral("Tile Position = %1, %2").arg(s.TileX).arg(s.TileY));
        },
    };
    for (const auto &work : steps)
        if (step(work) == StepOutcome::SkipPicture)
            return PictureEnd::Done;
    if (s.AbortRequested) {
        abortWindow.close();
        return PictureEnd::Aborted;
    }
    const std::function<void()> tileSteps[] = {
        // Reported only once the paste succeeded; a paste that fails still takes its tile.
        [] {
            pasteIntoTile();
            letEventsThrough();
            report(QStringLiteral("Picture tiled."));
        },
        advanceTile,
        [] {
            pictureFrame().setPasteMode(0);
            pictureFrame().setImage(0);
        },
    };
    for (const auto &work : tileSteps)
        if (step(work) == StepOutcome::SkipPicture)
            return PictureEnd::Done;
    return PictureEnd::Done;
}

void tileEveryPicture(AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const QStringList sources = s.SourceFiles;
    for (const QString &source : sources) {
        abortWindow.repaint();
        if (s.AbortRequested) {
            abortWindow.close();
            return;
        }
        report(QStringLiteral("\r"));
        report(QStringLiteral("Decomposing Path\\filename..."));
        const platform::SplitPath parts = platform::splitAtLastSeparator(source);
        s.FileName = parts.name;
        s.SourcePath = parts.folder;
        if (tilePicture(parts.folder + parts.name, abortWindow) == PictureEnd::Aborted)
            return;
    }
}

// The palette buffer is emptied too, so a palette loaded for "To Palette" has to be loaded again.
void emptyBothBuffers()
{
    scratchFrame().setPasteMode(0);
    pictureFrame().setPasteMode(0);
    scratchFrame().setImage(0);
    pictureFrame().setImage(0);
    settings::batchSettings().PaletteChosen = false;
}

void endAborted(AbortWindow &abortWindow)
{
    emptyBothBuffers();
    panelControls().PicInfo->clear();
    report(QStringLiteral("Palette Render aborted: ") + platform::nowText());
    report(QStringLiteral("Ready..."));
    abortWindow.close();
}

void redrawIfShown()
{
    if (settings::batchSettings().ShowImages)
        pictureFrame().redraw();
}

// Reduces the canvas and stores its corner; any failure ends these steps, so no palette file is
// stored from a canvas that was not reduced.
void renderAndStorePalette(const QString &palettePath)
{
    settings::BatchSettings &s = settings::batchSettings();
    const std::function<void()> steps[] = {
        [] {
            report(QStringLiteral("Done Loading"));
            report(QStringLiteral("Compositing..."));
        },
        [] {
            pictureFrame().setImage(scratchFrame().image());
            redrawIfShown();
        },
        [] { report(QStringLiteral("Analyzing Color Content...")); },
        [&] {
            pictureFrame().setImage(kit::imkReduceColors(pictureFrame().image(), s.PaletteColors, 1, 1, 1));
            redrawIfShown();
        },
        [] { report(QStringLiteral("Palette Rendered.")); },
        [&] {
            pictureFrame().setRegionX(0);
            pictureFrame().setRegionY(0);
            pictureFrame().setRegionW(kCornerSize);
            pictureFrame().setRegionH(kCornerSize);
            const kit::PictureRef corner(pictureFrame().region());
            kit::imkStore(platform::systemPath(palettePath), corner.handle(), s.PaletteFormat, 0);
            report(QStringLiteral("Palette Saved."));
        },
    };
    for (const auto &work : steps)
        if (step(work) != StepOutcome::Continue)
            return;
}

void endCompleted(AbortWindow &abortWindow)
{
    emptyBothBuffers();
    abortWindow.close();
    repaintMainWindow();
    panelControls().PicInfo->clear();
    report(QStringLiteral("Palette Render completed: ") + platform::nowText());
    report(QStringLiteral("Ready..."));
}

} // namespace

void CreatePalette()
{
    settings::BatchSettings &s = settings::batchSettings();
    const RunInProgress running;
    const bool named = PickPaletteSaveName();
    repaintMainWindow();
    if (!named) {
        report(QStringLiteral("Palette creation canceled."));
        report(QStringLiteral("Ready..."));
        return;
    }
    report(QStringLiteral("\r"));
    report(QStringLiteral("Palette Creation Process Started: ") + platform::nowText());
    const QString palettePath = paletteFilePath();
    report(QStringLiteral("Creating Palette: ") + palettePath);

    const BusyPointer busy;
    if (panelControls().List1->count() < 1) {
        halt(QStringLiteral("No Files Selected! "), QStringLiteral("No Files Selected!"));
        return;
    }
    s.FileCount = panelControls().List1->count();
    if (s.FileCount > kMostPalettePictures) {
        halt(QStringLiteral("Too many pics selected!"), QStringLiteral("Sorry, only 100 source files, Max."));
        return;
    }
    if (step(prepareCanvas) == StepOutcome::SkipPicture) {
        emptyBothBuffers();
        report(QStringLiteral("Ready..."));
        return;
    }

    AbortWindow abortWindow;
    tileEveryPicture(abortWindow);
    if (s.AbortRequested) {
        endAborted(abortWindow);
        return;
    }
    renderAndStorePalette(palettePath);
    endCompleted(abortWindow);
}

} // namespace orvell::engine
