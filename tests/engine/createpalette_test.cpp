/*
 * Runs CreatePalette on sets of pictures and checks the palette file, the log of its steps, the
 * boxes and the state it leaves. The run asks for a save name before it does anything else, so the
 * tests answer through onAskPaletteSaveName, directly or with one of two helpers. The pictures are
 * then tiled on one canvas, which is reduced to the palette that is stored. Hooks on status texts
 * and shown pictures let a test abort the run or look at the canvas. The format tests go on to
 * load the palette file and use it in a BatchRun.
 */
#include "engine/createpalette.h"

#include <set>
#include <tuple>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "engine/batchrun.h"
#include "engine/palettefile.h"
#include "enginefixture.h"
#include "kit/codec.h"
#include "kit/imk.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"

namespace orvell::engine {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

class CreatePaletteTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    // The base fixture is set up first, so these values are the ones that stand when a test
    // begins.
    void SetUp() override
    {
        EngineTest::SetUp();
        s.PalettePath = m_dir.path();
        s.PaletteName = QStringLiteral("NewPal");
        s.PaletteExt = QStringLiteral(".BMP");
        s.PaletteFormat = 3;
        s.PaletteColors = 236;
    }

    // Gives the paths of P1.BMP to Pn.BMP, with the three sources used in turn: P4 is made from
    // the same file as P1. A file that exists already is used again, so a test may call this more
    // than once. A count of 0 gives an empty list.
    QStringList pictures(int count)
    {
        const char *sources[] = {"images/bmp/rgb24.bmp", "images/jpg/hopper.jpg", "images/bmp/pal8.bmp"};
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("P%1.BMP").arg(i);
            paths << (QFile::exists(path(name)) ? path(name) : addPicture(sources[(i - 1) % 3], name));
        }
        return paths;
    }

    // The run with its palette save dialog cancelled after a click on the TIF option.
    void runCancellingTheSaveDialog()
    {
        // Returning false means Cancel. The format and extension have been changed by then, so the
        // run has to stop before it uses them.
        m_frontEnd.onAskPaletteSaveName = [this] {
            s.PaletteExt = ".TIF";
            s.PaletteFormat = settings::kFormatTif;
            return false;
        };
        CreatePalette(m_run);
    }

    // The run with its palette save dialog accepted as it opens: NewPal.BMP, 236 colours.
    void runAcceptingTheSaveDialog()
    {
        // Returning true means OK. The name is given with its extension, because the run joins it
        // to PalettePath as it stands.
        m_frontEnd.onAskPaletteSaveName = [this] {
            s.PaletteName = "NewPal.BMP";
            return true;
        };
        CreatePalette(m_run);
    }

    // The text is used as a regular expression anchored at the start of the line, so special
    // characters keep their meaning: the dot in "Row Done." matches any character.
    QStringList reportsOf(const QString &start) const
    {
        return logLines().filter(QRegularExpression("^" + start));
    }

    // Acts on the text as the front end shows it, while the run is still going on. The hook
    // outlives the run unless m_frontEnd.onStatus is cleared.
    void whenReported(const QString &text, const std::function<void()> &action) { whenShown(text, action); }
};

// Four pictures make a grid of two by two. With tiles of 400 by 300 the canvas is 800 by 600, and
// it is filled from left to right, then downwards.
TEST_F(CreatePaletteTest, FourPicturesTileTwoByTwoAndEveryStepIsReported)
{
    keepLog();
    pick(pictures(4));
    // Set so that the check after the run can show that the run clears it.
    s.PaletteChosen = true;

    runAcceptingTheSaveDialog();

    const QStringList log = logLines();
    // The empty second entry holds the place of the start line, of which only the beginning is
    // compared; the empty entry near the end does the same for the completion line.
    QStringList expected{"\r",
                         "",
                         "Creating Palette: " + path("NewPal.BMP"),
                         "Number of pics to analyze: 4",
                         "Number of colors in palette: 236",
                         "Tiling 2 wide by 2 high.",
                         "Tiles are 400 wide by 300 high.",
                         "Buffer Prepared."};
    const char *positions[] = {"0, 0", "400, 0", "0, 300", "400, 300"};
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("P%1.BMP").arg(i);
        expected << "\r"
                 << "Decomposing Path\\filename..."
                 << "Loading " + name << name + " Loaded."
                 << QStringLiteral("Tile Position = ") + positions[i - 1] << "Picture tiled.";
        // The grid is two tiles wide, so pictures 2 and 4 each end a row.
        if (i % 2 == 0)
            expected << "Row Done.";
    }
    expected << "Done Loading"
             << "Compositing..."
             << "Analyzing Color Content..."
             << "Palette Rendered."
             << "Palette Saved."
             << ""
             << "Ready...";
    // The loop below indexes both lists with one counter, so their lengths must agree first.
    ASSERT_EQ(log.size(), expected.size()) << log.join("|").toStdString();
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        if (i == 1)
            EXPECT_TRUE(log[i].startsWith("Palette Creation Process Started: "));
        else if (i == log.size() - 2)
            EXPECT_TRUE(log[i].startsWith("Palette Render completed: "));
        else
            EXPECT_EQ(log[i], expected[i]);
    }
    EXPECT_TRUE(QFile::exists(path("NewPal.BMP")));
    EXPECT_EQ(m_run.picture.image(), 0);
    EXPECT_EQ(m_run.scratch.image(), 0);
    EXPECT_FALSE(s.PaletteChosen) << "the palette buffer is empty, so \"To Palette\" needs a new one";
    EXPECT_TRUE(m_frontEnd.pictureInfo.isEmpty());
    EXPECT_FALSE(m_frontEnd.busy);
    EXPECT_FALSE(m_frontEnd.abortWindowOpen);
}

// Everything a run could destroy is put in place beforehand: a file with the name of the palette,
// a loaded palette in the scratch buffer and the PaletteChosen flag. All of it must survive a
// cancel.
TEST_F(CreatePaletteTest, CancelInTheSaveDialogEndsTheRunBeforeItDoesAnything)
{
    const QByteArray earlier("an earlier TIF palette");
    createFile("MY.PAL.TIF", earlier);
    s.PaletteName = QStringLiteral("MY.PAL.TIF");
    m_run.scratch.setImage(kit::imkLoad(addPicture("images/bmp/pal8.bmp", "LOADED.BMP"), 0, 0));
    s.PaletteChosen = true;
    pick(pictures(3));
    // Listed before keepLog, which adds session.log; that name is taken out of the later list
    // before the two are compared.
    const QStringList before = entries();
    keepLog();

    runCancellingTheSaveDialog();

    EXPECT_EQ(logLines(), (QStringList{"Palette creation canceled.", "Ready..."}));
    EXPECT_EQ(m_frontEnd.status, "Ready...");
    EXPECT_TRUE(m_boxes.empty());
    QFile file(path("MY.PAL.TIF"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    QStringList after = entries();
    after.removeOne("session.log");
    EXPECT_EQ(after, before) << "nothing written";
    EXPECT_EQ(m_run.scratch.bitsPerPixel(), 8) << "the loaded palette is kept";
    EXPECT_TRUE(s.PaletteChosen);
    EXPECT_FALSE(m_frontEnd.abortWindowOpen);
    EXPECT_FALSE(m_frontEnd.busy);
}

// Three tiles across 800 pixels are 800 / 3 = 266 wide, rounded down, and three down 600 are 200
// high. Nine pictures fill three rows, so "Row Done." comes three times.
TEST_F(CreatePaletteTest, NinePicturesReportAThreeByThreeGrid)
{
    keepLog();
    pick(pictures(9));
    runAcceptingTheSaveDialog();
    EXPECT_EQ(reportsOf("Tiling"), QStringList{"Tiling 3 wide by 3 high."});
    EXPECT_EQ(reportsOf("Tiles are"), QStringList{"Tiles are 266 wide by 200 high."});
    EXPECT_EQ(reportsOf("Row Done.").size(), 3);
}

// The expected position follows from a grid two tiles wide with tiles 300 high: the fifth picture
// has index 4, so its column is 4 % 2 = 0 and its row 4 / 2 = 2, which puts it at y = 2 * 300 =
// 600. The run reports no error for it and still stores the palette.
TEST_F(CreatePaletteTest, FifthOfFivePicturesTakesATileAtTheBottomEdge)
{
    keepLog();
    pick(pictures(5));
    runAcceptingTheSaveDialog();
    EXPECT_EQ(reportsOf("Tile Position").last(), "Tile Position = 0, 600");
    EXPECT_TRUE(reportsOf("ERROR: ").isEmpty()) << reportsOf("ERROR: ").join("|").toStdString();
    EXPECT_TRUE(QFile::exists(path("NewPal.BMP")));
}

// The limit is 100 files, so 101 is the first count that is refused. The files do not exist, yet
// no load error is logged, because the count is checked before any of them is opened.
TEST_F(CreatePaletteTest, NoFilesOrMoreThanAHundredHaltBeforeTheCanvas)
{
    const struct {
        const char *name;
        int files;
        const char *reported;
        const char *box;
    } cases[] = {
        {"no files", 0, "No Files Selected! ", "No Files Selected!"},
        {"101 files", 101, "Too many pics selected!", "Sorry, only 100 source files, Max."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        keepLog();
        QStringList names;
        for (int i = 0; i < c.files; ++i)
            names << path(QStringLiteral("MISSING%1.BMP").arg(i));
        pick(names);

        runAcceptingTheSaveDialog();

        const QStringList log = logLines();
        // The separator, the start line, the palette's name and the reason for the halt. The name
        // is there because the save dialog comes before the count is checked.
        ASSERT_EQ(log.size(), 4);
        EXPECT_EQ(log[2], "Creating Palette: " + path("NewPal.BMP"));
        EXPECT_EQ(log[3], c.reported);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], (MessageRecord{c.box, MessageIcon::Exclamation, "Process Halted:"}));
        EXPECT_EQ(m_run.scratch.image(), 0) << "no canvas";
        EXPECT_FALSE(QFile::exists(path("NewPal.BMP")));
        EXPECT_FALSE(m_frontEnd.busy);
    }
}

// The dialog may change folder, name and format, so the run must read them after it returns.
// PaletteExt stays at ".BMP" here, which shows that the file is named by PaletteName alone.
TEST_F(CreatePaletteTest, ThePaletteFileIsWhereTheSaveDialogLeavesItsFolderAndName)
{
    const QString elsewhere = createDir("elsewhere");
    pick(pictures(2));
    keepLog();
    m_frontEnd.onAskPaletteSaveName = [&] {
        s.PalettePath = elsewhere + "/";
        s.PaletteName = "SUNSET.TGA";
        s.PaletteFormat = settings::kFormatTga;
        return true;
    };
    CreatePalette(m_run);
    // value(2) gives an empty string if the log is too short, so the comparison fails without
    // reading past the end.
    EXPECT_EQ(logLines().value(2), "Creating Palette: " + elsewhere + "/SUNSET.TGA");
    EXPECT_TRUE(QFile::exists(elsewhere + "/SUNSET.TGA"));
    EXPECT_TRUE(logLines().contains("Palette Saved."));
}

// Two moments are tried. In the first, the position of picture 2 is reported but the picture is
// not tiled. In the second, the last picture is tiled before the click is noticed, so the run has
// to check once more after its last tile, before it reports "Done Loading".
TEST_F(CreatePaletteTest, AbortEndsTheRunWithoutAPaletteWhereverTheClickArrives)
{
    const struct {
        const char *name;
        const char *clickedWhen; // the click is taken at the run's next opening after this report
        // The line expected just before the abort report; it shows how far the run got.
        const char *lastTileReport;
    } cases[] = {
        {"at the load of picture 2", "Loading P2.BMP", "Tile Position = 400, 0"},
        {"after the last check of the last picture", "Tile Position = 0, 300", "Picture tiled."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keepLog();
        pick(pictures(3));
        whenReported(c.clickedWhen, [this] { m_frontEnd.clickAbortAtNextOpening(); });

        runAcceptingTheSaveDialog();
        m_frontEnd.onStatus = nullptr;

        const QStringList log = logLines();
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log[log.size() - 3], c.lastTileReport);
        EXPECT_TRUE(log[log.size() - 2].startsWith("Palette Render aborted: "));
        EXPECT_EQ(log.last(), "Ready...");
        EXPECT_FALSE(log.contains("Done Loading"));
        EXPECT_FALSE(QFile::exists(path("NewPal.BMP")));
        EXPECT_EQ(m_run.picture.image(), 0);
        EXPECT_EQ(m_run.scratch.image(), 0);
        EXPECT_TRUE(m_frontEnd.pictureInfo.isEmpty());
        EXPECT_FALSE(m_frontEnd.abortWindowOpen);
        EXPECT_FALSE(m_frontEnd.busy);
    }
}

// The broken picture is the second of four, so its tile is at the top right and ends a row. The
// run must count the tile as used, or pictures 3 and 4 would move up one place.
TEST_F(CreatePaletteTest, FailedLoadEndsThatPictureAndLeavesItsTileWhite)
{
    keepLog();
    m_frontEnd.haltOnLoad = true;
    m_frontEnd.haltOnSave = true;
    QStringList four = pictures(4);
    four[1] = createFile("BROKEN.BMP", "BM this is no picture");
    pick(four);
    // Collected during the run, because both buffers are empty once it is over.
    std::vector<kit::Picture> shown;
    m_frontEnd.onPictureShown = [&](const kit::PictureBuffer &buffer) {
        if (buffer.image() != 0)
            shown.push_back(kit::pictureOf(buffer.image()));
    };

    runAcceptingTheSaveDialog();

    const QStringList log = logLines();
    const qsizetype loading = log.indexOf("Loading BROKEN.BMP");
    ASSERT_GE(loading, 0);
    ASSERT_GE(log.size(), loading + 5);
    EXPECT_TRUE(log[loading + 1].startsWith("ERROR: ")) << log[loading + 1].toStdString();
    EXPECT_EQ(log.mid(loading + 2, 3), (QStringList{"Row Done.", "\r", "Decomposing Path\\filename..."}))
        << "its tile is taken and the row it ends is done";
    EXPECT_EQ(reportsOf("ERROR: ").size(), 1);
    EXPECT_FALSE(log.contains("BROKEN.BMP Loaded."));
    EXPECT_EQ(reportsOf("Picture tiled.").size(), 3);
    EXPECT_EQ(reportsOf("Tile Position"),
              (QStringList{"Tile Position = 0, 0", "Tile Position = 0, 300", "Tile Position = 400, 300"}));
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{
                           {"ERROR LOADING: BROKEN.BMP", MessageIcon::Exclamation, "FILE I/O ERROR:"}}));
    EXPECT_TRUE(QFile::exists(path("NewPal.BMP"))) << "the run goes on";
    // The first picture shown with the size of the canvas and 24 bits. The depth leaves out the
    // canvas after its reduction to a palette.
    const auto canvas = std::find_if(shown.begin(), shown.end(), [](const kit::Picture &p) {
        return p.width == 800 && p.height == 600 && p.bitsPerPixel == 24;
    });
    ASSERT_NE(canvas, shown.end());
    // The second tile covers x 400 to 799 and y 0 to 299. The points lie near two opposite corners
    // and at the middle.
    for (const auto &[x, y] : {std::pair{401, 1}, {600, 150}, {798, 298}}) {
        const kit::Rgb c = canvas->colourAt(x, y);
        EXPECT_EQ(std::tie(c.r, c.g, c.b), std::make_tuple(255, 255, 255)) << x << ", " << y;
    }
    // Counts pixels that are not white in the first tile, taking every third one in both
    // directions. It guards against a canvas that is white all over, which would pass the check
    // above.
    int colouredInTileOne = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3) {
            const kit::Rgb c = canvas->colourAt(x, y);
            colouredInTileOne += c.r != 255 || c.g != 255 || c.b != 255;
        }
    EXPECT_GT(colouredInTileOne, 0) << "picture 1 is tiled";
}

// The palette is rendered but cannot be stored. The error takes the place of "Palette Saved.",
// while the completion line still follows and both buffers are emptied as after a success.
TEST_F(CreatePaletteTest, FailedStoreIsNotReportedAsSaved)
{
    keepLog();
    createDir("NewPal.BMP"); // a folder where the palette file would go
    pick(pictures(2));
    runAcceptingTheSaveDialog();

    const QStringList log = logLines();
    const qsizetype rendered = log.indexOf("Palette Rendered.");
    ASSERT_GE(rendered, 0);
    ASSERT_GE(log.size(), rendered + 4);
    EXPECT_TRUE(log[rendered + 1].startsWith("ERROR: ")) << log[rendered + 1].toStdString();
    EXPECT_TRUE(log[rendered + 2].startsWith("Palette Render completed: "))
        << log[rendered + 2].toStdString();
    EXPECT_FALSE(log.contains("Palette Saved."));
    EXPECT_EQ(m_run.picture.image(), 0);
    EXPECT_EQ(m_run.scratch.image(), 0);
}

struct PaletteFormatCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::int16_t format;
    // The part before the extension must be six characters long, since the test takes the
    // extension with mid(6): "SUNSET.TIF" gives ".TIF".
    const char *file;
};

// Adds the parameter to the fixture above, so these tests keep its SetUp and helpers.
class PaletteFormatTest : public CreatePaletteTest, public testing::WithParamInterface<PaletteFormatCase> {};

// The palette run's file, loaded for "To Palette", gives exactly the reduced canvas's palette,
// and a run to that palette uses no other colour.
TEST_P(PaletteFormatTest, PaletteFileCarriesTheReducedPaletteIntoAToPaletteRun)
{
    const PaletteFormatCase &c = GetParam();
    pick(pictures(3));
    kit::Palette reduced;
    // Each showing below 24 bits replaces the palette kept so far, so the last one counts. P3 is
    // an 8-bit source, and if it is shown while loading, the reduced canvas overwrites it later.
    m_frontEnd.onPictureShown = [&](const kit::PictureBuffer &buffer) {
        if (buffer.image() != 0 && buffer.bitsPerPixel() < 24)
            reduced = kit::pictureOf(buffer.image()).palette;
    };
    // The palette save dialog, answered with a format, 16 colours and the name SUNSET.
    m_frontEnd.onAskPaletteSaveName = [&] {
        s.PaletteFormat = c.format;
        s.PaletteExt = QString(c.file).mid(6);
        s.PaletteColors = 16;
        s.PaletteName = c.file;
        return true;
    };
    CreatePalette(m_run);
    ASSERT_TRUE(QFile::exists(path(c.file))) << entries().join(" ").toStdString();
    // The batch run below shows a reduced picture of its own, which would overwrite the palette
    // that the checks still need.
    m_frontEnd.onPictureShown = nullptr;
    ASSERT_FALSE(reduced.empty());
    EXPECT_LE(reduced.size(), 16u);

    // An empty string means success. The palette goes into the scratch buffer, which the palette
    // run left empty and from which RenderMode 2 takes its colours.
    ASSERT_EQ(loadPaletteFile(m_run.scratch, path(c.file)), QString());
    EXPECT_LT(m_run.scratch.bitsPerPixel(), 24);
    const kit::Palette loadedPalette = kit::pictureOf(m_run.scratch.image()).palette;
    ASSERT_EQ(loadedPalette.size(), reduced.size());
    // Compared entry by entry, so the file must keep the order of the colours as well as their
    // values.
    for (std::size_t i = 0; i < reduced.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie(loadedPalette[i].r, loadedPalette[i].g, loadedPalette[i].b),
                  std::tie(reduced[i].r, reduced[i].g, reduced[i].b));
    }

    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 2;
    pick({addPicture("images/jpg/hopper.jpg", "PHOTO.JPG")});
    BatchRun(m_run);
    const kit::Picture out = kit::decodePicture(path("out/PHOTO.BMP"));
    std::set<std::tuple<int, int, int>> allowed;
    for (const kit::Rgb &entry : reduced)
        allowed.insert({entry.r, entry.g, entry.b});
    // Counts the pixels whose colour is not in the palette, so a bad result gives one failure with
    // a total and not one for each pixel.
    int outside = 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const kit::Rgb p = out.colourAt(x, y);
            outside += allowed.count({p.r, p.g, p.b}) == 0;
        }
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPaletteFormat, PaletteFormatTest,
                         testing::Values(PaletteFormatCase{"BMP", settings::kFormatBmp, "SUNSET.BMP"},
                                         PaletteFormatCase{"TIF", settings::kFormatTif, "SUNSET.TIF"},
                                         PaletteFormatCase{"DIB", settings::kFormatDib, "SUNSET.DIB"},
                                         PaletteFormatCase{"TGA", settings::kFormatTga, "SUNSET.TGA"}),
                         [](const testing::TestParamInfo<PaletteFormatCase> &info) {
                             return info.param.name;
                         });

} // namespace
} // namespace orvell::engine
