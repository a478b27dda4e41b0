/*
 * Runs BatchRun on real picture files and checks the log, the destination folder, the message
 * boxes and the state left in m_run and the settings. A test fills in the shared settings, picks
 * its sources and, where it reads the log, calls keepLog before the run. Hooks on the front end or
 * on the boxes let a test act in the middle of a run, for example to click abort. Several tests
 * run twice on one fixture, to show what one run leaves for the next.
 */
#include "engine/batchrun.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "enginefixture.h"
#include "kit/codec.h"
#include "settings/batchsettings.h"
#include "support/testdata.h"

namespace orvell::engine {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

class BatchRunTest : public test::EngineTest {
protected:
    // The same object that the run uses: an assignment here takes effect in the next run, and what
    // the run writes back, such as SourcePath or AbortRequested, can be read here.
    settings::BatchSettings &s = settings::batchSettings();

    // An 8-bit palette BMP, a 24-bit BMP and a JPEG, in that order. Their base names differ, so
    // the stored files stay apart when names are kept and only the extension changes.
    QStringList threePictures()
    {
        return {addPicture("images/bmp/pal8.bmp", "A.BMP"), addPicture("images/bmp/rgb24.bmp", "B.BMP"),
                addPicture("images/jpg/hopper.jpg", "C.JPG")};
    }
};

// RenderMode 0 stores without colour work, so only the file format changes. NamingMode 0 keeps the
// name: A.BMP becomes A.TGA.
TEST_F(BatchRunTest, NopStoresEveryPictureUnchanged)
{
    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 0;
    s.NamingMode = 0;
    chooseFormat("TGA");
    keepLog();
    pick(threePictures());

    BatchRun(m_run);

    const QStringList log = logLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "NOP Process selected");
    EXPECT_EQ(log[1], "3 to Store");
    EXPECT_EQ(entries("out"), (QStringList{"A.TGA", "B.TGA", "C.TGA"}));
    // The decoded pictures are compared, not the file bytes, because source and result are in
    // different formats.
    const kit::Picture a = kit::decodePicture(path("out/A.TGA"));
    EXPECT_EQ(a.bitsPerPixel, 8) << "no colour work: the palette picture stays palettised";
    EXPECT_EQ(a.palette, kit::decodePicture(path("A.BMP")).palette);
    EXPECT_EQ(kit::decodePicture(path("out/B.TGA")).pixels, kit::decodePicture(path("B.BMP")).pixels);
    EXPECT_FALSE(log.join('\n').contains("Rendering"));
}

// A has a palette and is converted to true colour before it is reduced; B has 24 bits already and
// goes straight to the reduction. That is why A has one line more than B.
TEST_F(BatchRunTest, TwoPictureLogLineByLine)
{
    const QString a = addPicture("images/bmp/pal8.bmp", "A.BMP");
    const QString b = addPicture("images/bmp/rgb24.bmp", "B.BMP");
    createDir("out");
    s.DestPath = path("out");
    s.NamingMode = 1;
    keepLog();
    pick({a, b});

    BatchRun(m_run);

    const QStringList log = logLines();
    // Twelve lines for the start and the two pictures, then the completion line and "Ready...".
    // The assertion also guards the fixed indexes 12 and 13 below.
    ASSERT_EQ(log.size(), 14);
    const QStringList expectedStart{
        "2 pictures to process.",
        "\r",
        "Loading A.BMP",
        "A.BMP Loaded.",
        "Converting to true color...",
        "Rendering to 236 colors...",
        "Saving VRN00000.BMP",
        "\r",
        "Loading B.BMP",
        "B.BMP Loaded.",
        "Rendering to 236 colors...",
        "Saving VRN00001.BMP",
    };
    EXPECT_EQ(log.mid(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(log[12].startsWith("Processing completed: "));
    EXPECT_EQ(log[13], "Ready...");
    EXPECT_EQ(m_frontEnd.status, "Ready...");
    EXPECT_TRUE(m_frontEnd.pictureInfo.isEmpty());
    EXPECT_EQ(entries("out"), (QStringList{"VRN00000.BMP", "VRN00001.BMP"}));
    EXPECT_EQ(s.SourcePath, m_dir.path() + "/") << "the folder of the last picture";
    // A run that is not aborted empties the picture buffer; an image of 0 means that it holds
    // nothing.
    EXPECT_EQ(m_run.picture.image(), 0);
}

// The serial is padded to five digits, so a start of 7 gives 00007, 00008 and 00009. DestPath ends
// in a slash here, and the files still land in the same folder.
TEST_F(BatchRunTest, StartNumberSevenGivesSerialNames)
{
    createDir("out");
    s.DestPath = path("out/");
    s.NamingMode = 1;
    s.StartNumber = 7;
    s.RenderMode = 0;
    pick(threePictures());
    BatchRun(m_run);
    EXPECT_EQ(entries("out"), (QStringList{"VRN00007.BMP", "VRN00008.BMP", "VRN00009.BMP"}));
}

// The third serial is 32766 + 2 = 32768, one more than a signed 16-bit number can hold. It has to
// appear as it is and not wrap to a negative number.
TEST_F(BatchRunTest, SerialNumbersPastTheSixteenBitRangeKeepCounting)
{
    createDir("out");
    s.DestPath = path("out");
    s.NamingMode = 1;
    s.StartNumber = 32766;
    s.RenderMode = 0;
    pick(threePictures());
    BatchRun(m_run);
    EXPECT_EQ(entries("out"), (QStringList{"VRN32766.BMP", "VRN32767.BMP", "VRN32768.BMP"}));
}

// Nothing is picked, so the run ends at its box before it logs a line or marks the front end busy
// for good.
TEST_F(BatchRunTest, NoPickedFilesShowsOnlyTheBox)
{
    keepLog();
    BatchRun(m_run);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], (MessageRecord{"No Files Selected!", MessageIcon::Exclamation, "Render Halted:"}));
    EXPECT_EQ(m_frontEnd.status, "Ready...");
    // An empty log reads back as a list with one empty string, not as an empty list.
    EXPECT_EQ(logLines(), QStringList{""}) << "nothing reported";
    EXPECT_FALSE(m_frontEnd.busy);
}

// The bad picture takes serial 00000 although nothing is stored for it, so the good one becomes
// VRN00001. Both passes expect that same name, so a run must not carry its count over into the
// next.
TEST_F(BatchRunTest, UnreadablePictureEndsAtItsLoadAndTheRunGoesOn)
{
    const QStringList pictures{createFile("BAD.BMP", "this is not a picture"),
                               addPicture("images/bmp/rgb24.bmp", "GOOD.BMP")};
    s.DestPath = path("out");
    s.NamingMode = 1;
    for (const bool halt : {false, true}) {
        SCOPED_TRACE(halt ? "both halt boxes checked" : "unchecked");
        // Both passes share one fixture, so boxes, folder, log and picked files are set up afresh
        // for each.
        m_boxes.clear();
        m_frontEnd.haltOnLoad = halt;
        m_frontEnd.haltOnSave = halt;
        createDir("out");
        keepLog();
        pick(pictures);

        BatchRun(m_run);

        const QStringList log = logLines();
        const qsizetype loading = log.indexOf("Loading BAD.BMP");
        ASSERT_GE(loading, 0);
        // Makes sure that the two lines after "Loading BAD.BMP" exist before they are indexed.
        ASSERT_GE(log.size(), loading + 3);
        EXPECT_TRUE(log[loading + 1].startsWith("ERROR: Unsupported picture format"))
            << log[loading + 1].toStdString();
        EXPECT_EQ(log[loading + 2], "\r") << "nothing more of the bad picture";
        EXPECT_EQ(log.filter(QRegularExpression("^ERROR: ")).size(), 1);
        EXPECT_EQ(entries("out"), QStringList{"VRN00001.BMP"}) << "the bad picture's serial is used up";
        if (halt)
            EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{
                                   {"ERROR LOADING: BAD.BMP", MessageIcon::Exclamation, "FILE I/O ERROR:"}}));
        else
            EXPECT_TRUE(m_boxes.empty());
        QDir(path("out")).removeRecursively();
    }
}

// A failed colour process must end the picture before its save: otherwise the unreduced picture
// would be stored. Two pictures are used to show that the error comes once for each and does not
// stop the run.
TEST_F(BatchRunTest, PictureWhoseColourProcessFailedIsNotStored)
{
    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 2; // "To Palette" with no palette loaded
    // The scratch buffer is where "To Palette" finds its palette; setting its image to 0 leaves it
    // without one.
    m_run.scratch.setImage(0);
    keepLog();
    pick({addPicture("images/bmp/rgb24.bmp", "B.BMP"), addPicture("images/jpg/hopper.jpg", "C.JPG")});

    BatchRun(m_run);

    const QStringList log = logLines();
    EXPECT_EQ(log.filter(QRegularExpression("^ERROR: ")),
              (QStringList{"ERROR: No palette loaded", "ERROR: No palette loaded"}));
    EXPECT_TRUE(log.filter(QRegularExpression("^Saving ")).isEmpty()) << log.join('|').toStdString();
    EXPECT_TRUE(entries("out").isEmpty());
    EXPECT_EQ(m_run.picture.image(), 0);
    EXPECT_EQ(log.last(), "Ready...");
}

// The folder is never created, and the run reports it as missing. With haltOnSave set, the failed
// save also raises a box.
TEST_F(BatchRunTest, MissingDestinationGivesAnErrorPerPicture)
{
    s.DestPath = path("nowhere");
    m_frontEnd.haltOnSave = true;
    keepLog();
    pick({addPicture("images/bmp/rgb24.bmp", "B.BMP")});
    BatchRun(m_run);
    EXPECT_EQ(logLines().filter(QRegularExpression("^ERROR: Destination folder not found")).size(), 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              (MessageRecord{"ERROR SAVING: B.BMP", MessageIcon::Exclamation, "FILE I/O ERROR:"}));
    EXPECT_EQ(logLines().last(), "Ready...");
}

// The "Saving" line is logged even though the format is unknown; the refusal follows as an error
// and no file is created.
TEST_F(BatchRunTest, UnknownFormatIsAnErrorAndWritesNothing)
{
    createDir("out");
    s.DestPath = path("out");
    chooseFormat("???");
    keepLog();
    pick({addPicture("images/bmp/rgb24.bmp", "B.BMP")});
    BatchRun(m_run);
    EXPECT_TRUE(logLines().contains("Saving B.???"));
    EXPECT_EQ(logLines().filter(QRegularExpression("^ERROR: Unsupported output format")).size(), 1);
    EXPECT_TRUE(entries("out").isEmpty());
}

// Keeping a name cuts its last four characters, whether or not they are an extension. IMAGE1
// becomes IM, ab.b would become empty and is therefore kept whole, and AB has fewer than four
// characters and is refused.
TEST_F(BatchRunTest, ShortNamesInKeepNameMode)
{
    createDir("out");
    s.DestPath = path("out");
    keepLog();
    pick({addPicture("images/bmp/rgb24.bmp", "AB"), addPicture("images/bmp/rgb24.bmp", "IMAGE1"),
          addPicture("images/bmp/rgb24.bmp", "ab.b")});
    BatchRun(m_run);
    EXPECT_TRUE(logLines().contains("ERROR: Name too short to keep: AB"));
    EXPECT_TRUE(logLines().contains("Saving ab.b.BMP"));
    EXPECT_EQ(entries("out"), (QStringList{"IM.BMP", "ab.b.BMP"}))
        << "four characters removed whatever the name, unless that leaves nothing";
}

// The abort is taken after P2 is loaded but before it is reduced. P1 is therefore stored, P2 is
// only shown, and P3 to P5 are never reached.
TEST_F(BatchRunTest, AbortWhileTheSecondPictureLoads)
{
    createDir("out");
    s.DestPath = path("out");
    s.NamingMode = 1;
    keepLog();
    QStringList five;
    for (const char *name : {"P1.BMP", "P2.BMP", "P3.BMP", "P4.BMP", "P5.BMP"})
        five << addPicture("images/bmp/rgb24.bmp", name);
    pick(five);
    int loads = 0;
    m_frontEnd.onPictureShown = [&](const kit::PictureBuffer &) {
        if (++loads == 3) // picture 1 is shown after its load and after its reduction
            m_frontEnd.clickAbortAtNextOpening();
    };

    BatchRun(m_run);

    const QStringList log = logLines();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[log.size() - 3].startsWith("Process Aborted: "));
    EXPECT_TRUE(log[log.size() - 2].startsWith("Processing completed: "));
    EXPECT_EQ(log.last(), "Ready...");
    EXPECT_TRUE(log.contains("P2.BMP Loaded."));
    EXPECT_EQ(log.filter("Rendering").size(), 1) << "picture 2 is not processed";
    EXPECT_EQ(entries("out"), QStringList{"VRN00000.BMP"});
    EXPECT_EQ(m_run.picture.imageWidth(), 127) << "the preview keeps picture 2";
    // A request that has stopped a run is cleared by that run.
    EXPECT_FALSE(s.AbortRequested);
    EXPECT_FALSE(m_frontEnd.abortWindowOpen);
}

// The save fails, and its box is the last thing to happen to the only picture, so a click made
// there finds no check left to act on it. The request stays set after the run, and the second run
// has to discard it to store B.BMP.
TEST_F(BatchRunTest, LateAbortStopsNothingAndLeavesTheNextRunAlone)
{
    s.DestPath = path("nowhere");
    m_frontEnd.haltOnSave = true;
    // The click is taken at once, as a box lets events through while it waits.
    m_onBox = [](const MessageRecord &) { settings::batchSettings().AbortRequested = true; };
    pick({addPicture("images/bmp/rgb24.bmp", "B.BMP")});
    BatchRun(m_run);
    EXPECT_TRUE(s.AbortRequested) << "the click came after the last check";
    EXPECT_FALSE(m_frontEnd.abortWindowOpen);

    // Without this, a box in the second run would set the request again. The picked files are
    // still in place, so pick is not called a second time.
    m_onBox = nullptr;
    createDir("out");
    s.DestPath = path("out");
    BatchRun(m_run);
    EXPECT_EQ(entries("out"), QStringList{"B.BMP"});
    EXPECT_EQ(m_frontEnd.status, "Ready...");
}

// The flag is set before the run starts. The run must clear it before its first check, or it would
// end without storing all three pictures.
TEST_F(BatchRunTest, ARequestLeftFromAnEarlierRunNeverStopsANewOne)
{
    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 0;
    s.AbortRequested = true;
    pick(threePictures());
    BatchRun(m_run);
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP", "C.BMP"})) << "every picture is stored";
    EXPECT_EQ(m_frontEnd.abortWindowOpens, 1);
    EXPECT_FALSE(s.AbortRequested);
}

// An aborted run leaves its picture in the buffer. If the next run went on to save after a failed
// load, it would store that old picture under the new name, so the first source of the second run
// is one that cannot be loaded.
TEST_F(BatchRunTest, FailedLoadAfterAnAbortSavesNoEarlierPicture)
{
    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 0;
    pick({addPicture("images/bmp/rgb24.bmp", "FIRST.BMP")});
    m_frontEnd.onPictureShown = [&](const kit::PictureBuffer &) {
        if (m_frontEnd.abortWindowOpen)
            m_frontEnd.clickAbortAtNextOpening();
    };
    BatchRun(m_run);
    ASSERT_NE(m_run.picture.image(), 0) << "the aborted picture stays in the preview";
    // The hook has to go, or the second run would be aborted as well.
    m_frontEnd.onPictureShown = nullptr;

    pick({createFile("BROKEN.BMP", "BM not really"), addPicture("images/bmp/pal8.bmp", "NEXT.BMP")});
    BatchRun(m_run);
    EXPECT_EQ(entries("out"), QStringList{"NEXT.BMP"}) << "nothing is saved as BROKEN";
}

// Stored as BMP, A.TIF would become A.BMP, which is the second source. The run must refuse that
// store, because it would destroy a picture not yet read; in its own turn A.BMP may replace
// itself.
TEST_F(BatchRunTest, StoreOverALaterSourceIsRefused)
{
    const QString tif = addPicture("images/tif/flower-rgb-contig-08.tif", "A.TIF");
    const QString bmp = addPicture("images/bmp/pal8.bmp", "A.BMP");
    // Read before the run, as the reference for the bytes found later.
    const QByteArray original = [&] {
        QFile f(bmp);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    s.RenderMode = 0;
    keepLog();
    pick({tif, bmp});
    // Empty until the turn of A.BMP, so a turn that never came cannot be mistaken for an empty
    // file. It is filled only once, at the first showing, before the picture is stored over its
    // source.
    std::optional<QByteArray> bytesWhenItsTurnCame;
    m_frontEnd.onPictureShown = [&](const kit::PictureBuffer &) {
        if (s.FileName == "A.BMP" && !bytesWhenItsTurnCame) {
            QFile f(bmp);
            f.open(QIODevice::ReadOnly);
            bytesWhenItsTurnCame = f.readAll();
        }
    };

    BatchRun(m_run);

    EXPECT_TRUE(logLines().contains("ERROR: Not saved: A.BMP is a source picture still to be rendered"));
    ASSERT_TRUE(bytesWhenItsTurnCame);
    EXPECT_EQ(*bytesWhenItsTurnCame, original);
    EXPECT_EQ(kit::decodePicture(bmp).palette, kit::decodePicture(path("A.BMP")).palette)
        << "rendered in place in its own turn";
}

TEST_F(BatchRunTest, HostileNamesAreReadAndStoredAsThemselves)
{
    // Names GraphicsMagick would take for a command, a coder, a frame or a wildcard; the run is
    // started from the pictures' folder, where a command would leave its file.
    const QStringList names{"|touch x.bmp", "msl:a.bmp", "x[5].bmp", "*.bmp"};
    QStringList pictures;
    for (const QString &name : names)
        pictures << addPicture("images/bmp/pal8.bmp", name);
    createDir("out");
    s.DestPath = path("out");
    s.RenderMode = 0;
    keepLog();
    pick(pictures);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path({})));

    BatchRun(m_run);

    // The current folder belongs to the whole process, so it is put back before any check can
    // leave the test.
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_TRUE(logLines().filter(QRegularExpression("^ERROR: ")).isEmpty())
        << logLines().join('|').toStdString();
    // Each name loses its ".bmp" and gains ".BMP"; the rest, brackets and bars included, has to
    // survive unchanged.
    QStringList stored{"|touch x.BMP", "msl:a.BMP", "x[5].BMP", "*.BMP"};
    stored.sort();
    EXPECT_EQ(entries("out"), stored);
    EXPECT_EQ(kit::decodePicture(path("out/x[5].BMP")).pixels,
              kit::decodePicture(test::testData("images/bmp/pal8.bmp")).pixels);
    // The sources, the output folder and the log are all that may be here. If the first name were
    // run as a command, x.bmp would appear as well.
    QStringList inFolder = names + QStringList{"out", "session.log"};
    inFolder.sort();
    EXPECT_EQ(entries(), inFolder) << "no file made by a command";
}

} // namespace
} // namespace orvell::engine
