/*
 * Runs the main window's buttons by real mouse clicks and checks what a batch run leaves behind:
 * stored pictures, log lines, status text, message boxes and recorded exits. A test usually sets
 * the shared settings, lists pictures, announces the dialogs it expects and then clicks GoButtton,
 * a click that returns only when the run is over. Anything that must happen during a run is
 * therefore hooked to a status text beforehand and posted to the event loop.
 */
#include "ui/main/runbuttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "kit/picbuf.h"
#include "paneltest.h"
#include "settings/batchsettings.h"
#include "support/runwatch.h"
#include "support/testdata.h"

namespace orvell::ui::test {
namespace {

using orvell::test::childOf;
using orvell::test::clickCancel;
using orvell::test::clickOk;
using platform::MessageIcon;
using platform::MessageRecord;

using orvell::test::logFileLines;

// Adds to the window fixture the helpers for clicking controls, listing pictures and acting on a
// status text. The window is shown first and the settings object is the one the window's code
// works on.
class RunButtonsTest : public PanelTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        PanelTest::SetUp();
        showPanel();
    }

    void click(const char *name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }

    // Copies three pictures into the working folder and returns their full paths: a true-colour
    // BMP, an 8-bit BMP and a JPEG, so that one run meets different kinds of input.
    QStringList threePictures()
    {
        QStringList paths;
        const char *sources[] = {"images/bmp/rgb24.bmp", "images/bmp/pal8.bmp", "images/jpg/hopper.jpg"};
        const char *names[] = {"A.BMP", "B.BMP", "C.JPG"};
        for (int i = 0; i < 3; ++i) {
            QFile::copy(orvell::test::testData(sources[i]), path(names[i]));
            paths << path(names[i]);
        }
        return paths;
    }

    // Lists the pictures as "Select Files..." would.
    void listPictures(const QStringList &paths)
    {
        // The settings take full paths while the list shows bare file names. Both are filled in
        // the same order, and no dialog is involved.
        s.SourceFiles = paths;
        auto *list = control<QListWidget>("List1");
        list->clear();
        for (const QString &p : paths)
            list->addItem(QFileInfo(p).fileName());
    }

    QString logFile() const { return path("LogFile.txt"); }

    // The action runs when the status box shows exactly this text, so it must be registered before
    // the click that starts the run.
    void whenReported(const QString &text, const std::function<void()> &action)
    {
        orvell::test::whenShown(control<QLineEdit>("StatusBox"), text, action);
    }
};

TEST_F(RunButtonsTest, CancelledSourcePickSaysSoAndAsksNoDestination)
{
    // Made-up values are planted in the label and the setting, so that a cancelled pick which
    // reset either of them would show.
    control<QLabel>("PicNumber")->setText("(5)");
    s.FileCount = 5;
    const QString sourcePath = s.SourcePath;
    // Only one dialog is expected; a destination dialog after the cancelled pick would have no
    // step to answer it.
    expectDialogs({clickCancel});
    click("PickSourceButton");
    endDialogs();
    EXPECT_EQ(m_boxes,
              (std::vector<MessageRecord>{{"File Load Canceled.", MessageIcon::Exclamation, "ORVELL"}}));
    EXPECT_EQ(control<QListWidget>("List1")->count(), 0);
    EXPECT_EQ(control<QLabel>("PicNumber")->text(), "(5)");
    EXPECT_EQ(s.FileCount, 5);
    EXPECT_EQ(s.SourcePath, sourcePath);
}

TEST_F(RunButtonsTest, ThreePickedFilesAreListedAndTheDestinationIsAskedFor)
{
    createDir("pics");
    for (const char *name : {"one.bmp", "two.bmp", "three.bmp"})
        QFile::copy(orvell::test::testData("images/bmp/rgb24.bmp"), path(QString("pics/") + name));
    s.SourcePath = path("pics");
    QString destinationDialog;
    // The first step accepts all files and the second cancels the destination dialog, noting its
    // object name while the dialog still exists.
    expectDialogs({[](QWidget *dialog) {
                       childOf<QListWidget>(dialog, "File1")->selectAll();
                       clickOk(dialog);
                   },
                   [&](QWidget *dialog) {
                       destinationDialog = dialog->objectName();
                       clickCancel(dialog);
                   }});
    click("PickSourceButton");
    endDialogs();

    auto *list = control<QListWidget>("List1");
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    // The files come in alphabetical order, not in the order they were created, so "three" stands
    // before "two".
    EXPECT_EQ(listed, (QStringList{"one.bmp", "three.bmp", "two.bmp"}));
    EXPECT_EQ(control<QLabel>("PicNumber")->text(), "(3)");
    EXPECT_EQ(s.FileCount, 3);
    // The source path gains a closing slash from the accepted pick.
    EXPECT_EQ(s.SourcePath, path("pics") + "/");
    EXPECT_EQ(destinationDialog, "FileSave");
    EXPECT_EQ(control<QLineEdit>("DestPathBox")->text(), s.DestPath);
}

TEST_F(RunButtonsTest, LogIsAskedForEvenWithNoFilesAndClosedAfterwards)
{
    QString logDialog;
    // Logging is on at the start, so the run asks for the log file before it finds that no
    // pictures are listed.
    expectDialogs({[&](QWidget *dialog) {
        logDialog = dialog->objectName();
        clickOk(dialog);
    }});
    click("GoButtton");
    endDialogs();
    EXPECT_EQ(logDialog, "LogSave");
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{
                           {"No Files Selected!", MessageIcon::Exclamation, "Render Halted:"}}));
    EXPECT_FALSE(panel().run().log.isOpen());
    const QStringList log = logFileLines(logFile());
    // This must stop the test when it fails, since log[0] is read next.
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith("Batch session started: "));
}

TEST_F(RunButtonsTest, CreatePaletteRunStoresNoPictures)
{
    createDir("out");
    s.DestPath = path("out");
    // Switches logging off, so the palette dialog is the only one this run opens.
    click("LogToggle");
    click("RendOpt4");
    listPictures(threePictures());
    QString dialogName;
    expectDialogs({[&](QWidget *dialog) {
        dialogName = dialog->objectName();
        clickOk(dialog);
    }});
    click("GoButtton");
    endDialogs();
    EXPECT_EQ(dialogName, "PaletteSave");
    // The palette goes to the working folder under its suggested name, while the destination
    // folder stays empty.
    EXPECT_TRUE(QFile::exists(path("NewPal.BMP")));
    EXPECT_TRUE(entries("out").isEmpty());
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
}

TEST_F(RunButtonsTest, CancelInThePaletteSaveDialogEndsThePaletteRunAtOnce)
{
    click("RendOpt4");
    listPictures(threePictures());
    // Logging is left on here, so the log dialog comes first and is accepted; the cancel goes to
    // the palette dialog.
    expectDialogs({clickOk, clickCancel});
    click("GoButtton");
    endDialogs();
    const QStringList log = logFileLines(logFile());
    ASSERT_EQ(log.size(), 5) << log.join('|').toStdString();
    // Of the five lines, the first three are skipped and the last two compared: the cancellation
    // and the return to the ready state must follow each other with nothing between.
    EXPECT_EQ(log.mid(3), (QStringList{"Palette creation canceled.", "Ready..."}));
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
    EXPECT_FALSE(QFile::exists(path("NewPal.BMP")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RunButtonsTest, AfterAPaletteRunToPaletteAsksForLoadAgain)
{
    click("LogToggle");
    QFile::copy(orvell::test::testData("images/bmp/pal8.bmp"), path("PAL.BMP"));
    expectDialogs({orvell::test::chooseFile("PAL.BMP")});
    click("LoadPaletteButton");
    endDialogs();
    // The loaded palette is a precondition: without it the box expected at the end would prove
    // nothing about the palette run.
    ASSERT_TRUE(s.PaletteChosen);

    click("RendOpt4");
    listPictures(threePictures());
    expectDialogs({clickOk});
    click("GoButtton");
    endDialogs();
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
    EXPECT_TRUE(m_boxes.empty());

    // The palette run has used up the earlier choice, so choosing this option asks for a palette
    // again although one was loaded before.
    click("RendOpt2");
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{{"Please click 'Load' to select a Palette.",
                                                    MessageIcon::Exclamation, "SELECTION REQUIRED:"}}));
}

TEST_F(RunButtonsTest, ThePaletteRunStoresWhereItsSaveDialogSays)
{
    createDir("plain");
    createDir("with.dot");
    const QString elsewhere = createDir("elsewhere");
    click("LogToggle");
    click("RendOpt4");
    listPictures(threePictures());
    // Chooses TGA in the dialog before accepting it, so the expected extension comes from the
    // dialog and not from the name.
    const auto tgaThenOk = [](QWidget *dialog) {
        childOf<QRadioButton>(dialog, "PalFmtOption4")->click();
        clickOk(dialog);
    };
    // The cases cover how folder, name and extension combine. "Sunset.pal" loses its extension and
    // becomes "Sunset.TGA", while "P.AB" keeps its ending and becomes "P.AB.TGA". The dot in
    // "with.dot" belongs to the folder and must not be cut.
    const struct {
        const char *folder;
        const char *name;
        orvell::test::ModalDriver::Step answer;
        QString palette;
    } cases[] = {
        {"plain", "Sunset", tgaThenOk, path("plain/Sunset.TGA")},
        {"plain", "Sunset.pal", tgaThenOk, path("plain/Sunset.TGA")},
        {"with.dot", "Sunset", tgaThenOk, path("with.dot/Sunset.TGA")},
        {"plain", "P.AB", tgaThenOk, path("plain/P.AB.TGA")},
        {"plain", "NewPal",
         [&](QWidget *dialog) {
             // A full path typed as the name wins over the palette folder, and the Return key
             // accepts the dialog. No format is clicked, so BMP is expected although the earlier
             // cases chose TGA.
             auto *name = childOf<QLineEdit>(dialog, "Text1");
             name->setText(elsewhere + "/SUNSET");
             QTest::keyClick(name, Qt::Key_Return);
         },
         elsewhere + "/SUNSET.BMP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.palette.toStdString());
        // Folder and name are set again for each case, while the listed pictures stay the same for
        // all the runs.
        s.PalettePath = path(c.folder);
        s.PaletteName = c.name;
        expectDialogs({c.answer});
        click("GoButtton");
        endDialogs();
        EXPECT_TRUE(QFile::exists(c.palette)) << entries(c.folder).join(' ').toStdString();
        EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RunButtonsTest, QuitAtTheYieldAfterPictureTwoEndsEverythingThere)
{
    createDir("out");
    s.DestPath = path("out");
    listPictures(threePictures());
    whenReported("B.BMP Loaded.", [this] {
        // The queued call is posted to the event loop instead of running inside the change of the
        // status text, so the clicks arrive when the run next lets events through.
        QMetaObject::invokeMethod(
            &panel(),
            [this] {
                // A second start during the run must do nothing; the quit that follows must end
                // the run that is already going.
                click("GoButtton");
                click("StopButton");
            },
            Qt::QueuedConnection);
    });
    expectDialogs({clickOk});

    click("GoButtton");
    endDialogs();

    EXPECT_EQ(m_exits, 1);
    EXPECT_FALSE(panel().run().log.isOpen());
    EXPECT_FALSE(panel().run().control.running());
    const QStringList log = logFileLines(logFile());
    ASSERT_FALSE(log.isEmpty());
    // Picture two was loaded but not stored, so the log stops at its load line and the output
    // folder holds only A.BMP.
    EXPECT_EQ(log.last(), "B.BMP Loaded.");
    EXPECT_EQ(log.filter("pictures to process.").size(), 1) << "no second run";
    EXPECT_EQ(entries("out"), QStringList{"A.BMP"});
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "B.BMP Loaded.");
    // No busy cursor may be left over when a run is broken off.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RunButtonsTest, InputToTheWindowMidRunTakesNoEffect)
{
    createDir("out");
    s.DestPath = path("out");
    // Turns logging off before the run; were the same click to work during the run, it would turn
    // logging on again and the KeepLog check would fail.
    click("LogToggle");
    listPictures(threePictures());
    whenReported("B.BMP Loaded.", [this] {
        // Posted to the event loop so that the input reaches the window while the run is yielding.
        // It tries an option, both pickers, the log switch, a typed letter and the help key.
        QMetaObject::invokeMethod(
            &panel(),
            [this] {
                click("RendOpt1");
                click("PickSourceButton");
                click("PickDestButton");
                click("LogToggle");
                QTest::keyClick(control<QWidget>("NameRoot"), Qt::Key_Z);
                QTest::keyClick(control<QWidget>("NameRoot"), Qt::Key_F1);
            },
            Qt::QueuedConnection);
    });
    click("GoButtton");
    // Mode 3 was in force when the run began, so a click on RendOpt1 that took effect would leave
    // 1 here.
    EXPECT_EQ(s.RenderMode, 3);
    EXPECT_TRUE(control<QRadioButton>("RendOpt3")->isChecked());
    EXPECT_FALSE(s.KeepLog);
    EXPECT_EQ(control<QLineEdit>("NameRoot")->text(), "VRN");
    EXPECT_TRUE(m_cancelledDialogs.isEmpty()) << "no picker opened";
    EXPECT_EQ(panel().helpViewer(), nullptr) << "no help mid-run";
    // All three pictures are still stored, each as BMP, so C.JPG comes out as C.BMP.
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP", "C.BMP"}));

    // The same click as during the run now works, which shows that the block on input ends with
    // the run.
    click("RendOpt1");
    EXPECT_EQ(s.RenderMode, 1) << "after the run the window takes input again";
}

TEST_F(RunButtonsTest, ClosingTheWindowMidRunEndsTheProgramLikeQuit)
{
    createDir("out");
    s.DestPath = path("out");
    click("LogToggle");
    listPictures(threePictures());
    // The close request is queued at the load of the first picture, before it is stored, which is
    // why the output folder must stay empty.
    whenReported("A.BMP Loaded.", [this] {
        QMetaObject::invokeMethod(
            &panel(), [this] { panel().close(); }, Qt::QueuedConnection);
    });
    click("GoButtton");
    EXPECT_EQ(m_exits, 1);
    EXPECT_TRUE(entries("out").isEmpty());
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "A.BMP Loaded.");
}

TEST_F(RunButtonsTest, ThePreviewShowsNothingOnceItsBufferIsEmptied)
{
    createDir("out");
    s.DestPath = path("out");
    click("LogToggle");
    // With this box ticked, the broken picture is reported in a message box, and that is the
    // moment at which the preview is examined.
    control<QCheckBox>("LoadErrorTrap")->setChecked(true);
    QFile::copy(orvell::test::testData("images/bmp/rgb24.bmp"), path("A.BMP"));
    createFile("BROKEN.BMP", "BM not really");
    auto *preview = control<kit::PicBuf>("PictureFrame");
    bool shownAfterItsLoad = false;
    // Looks at the preview directly, without queueing, to catch the picture while it is still in
    // the buffer. The lambda refers to local variables, so the run has to finish within this test.
    whenReported("A.BMP Loaded.", [&] { shownAfterItsLoad = !preview->shownImage().isNull(); });
    std::vector<bool> emptyAtTheBox;
    // Wraps the fixture's recorder: the preview's state is noted at the time of the box, and the
    // box is still added to m_boxes. The previous handler is returned here and put back after the
    // run, before the locals used by the lambda go away.
    const platform::MessageBoxHandler recorder =
        platform::setMessageBoxHandler([&](const MessageRecord &record) {
            emptyAtTheBox.push_back(preview->shownImage().isNull());
            m_boxes.push_back(record);
        });
    listPictures({path("A.BMP"), path("BROKEN.BMP")});
    click("GoButtton");
    platform::setMessageBoxHandler(recorder);

    EXPECT_TRUE(shownAfterItsLoad);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.front().text, "ERROR LOADING: BROKEN.BMP");
    // Both vectors grow in the same handler, so the check above that m_boxes is not empty covers
    // this access as well.
    EXPECT_TRUE(emptyAtTheBox.front()) << "A.BMP has gone from the buffer";
    EXPECT_TRUE(preview->shownImage().isNull()) << "after the run";

    // A palette run takes another path through the program, so the preview is checked once more
    // after it.
    click("RendOpt4");
    listPictures({path("A.BMP")});
    expectDialogs({clickOk});
    click("GoButtton");
    endDialogs();
    ASSERT_TRUE(QFile::exists(path("NewPal.BMP")));
    EXPECT_TRUE(preview->shownImage().isNull()) << "after a palette run";
}

TEST_F(RunButtonsTest, QuitWithNoRunLeavesAtOnce)
{
    // With no run to break off, the click itself must record the exit.
    click("StopButton");
    EXPECT_EQ(m_exits, 1);
}

} // namespace
} // namespace orvell::ui::test
