/*
 * Drives a FileOpen dialog through its own widgets and checks which files it leaves in the shared
 * batch settings. Each run follows one order: start() names the opening folder, execWith()
 * performs the clicks and keys while the dialog is up, and the dialog result and SourceFiles are
 * compared afterwards. One test walks a table of ways to end the dialog. The other checks that
 * names whose bytes are not valid text still lead back to the right files.
 */
#include "ui/dialogs/fileopen.h"

#include <filesystem>
#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"
#include "support/folderbytes.h"

namespace orvell::ui {
namespace {

// The steps address files by row, so the set of names matters: A.BMP to D.BMP fill rows 0 to 3 of
// pics, and ROOT.BMP is row 0 of the drive root. Another file in either folder could shift the
// rows.
class FileOpenTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        createDir("pics");
        for (const char *name : {"pics/A.BMP", "pics/B.BMP", "pics/C.BMP", "pics/D.BMP", "DRIVEB/ROOT.BMP"})
            createFile(name);
    }
};

using Steps = std::function<void(FileOpen &, QListWidget *files)>;

TEST_F(FileOpenTest, OkListsTheMarkedFilesInListOrderAndCancelEmptiesTheList)
{
    // path() gives the folder without a closing separator, so one is added here. driveB() already
    // ends in one, which is why the drive root case appends ROOT.BMP directly.
    const QString pics = path("pics") + "/";
    const struct {
        const char *name;
        QString folder;
        Steps steps;
        QStringList sourceFiles;
        int result;
    } cases[] = {
        {"three files marked out of order",
         path("pics"),
         [](FileOpen &d, QListWidget *files) {
             // A plain click starts a new set of marks and each Ctrl click adds to it. Rows 3, 0
             // and 2 are marked in that order, yet A, C and D are expected, so the result follows
             // the rows and not the clicks.
             test::clickEntry(files, 3);
             test::clickEntry(files, 0, Qt::ControlModifier);
             test::clickEntry(files, 2, Qt::ControlModifier);
             test::clickButton(&d, "Command1");
         },
         {pics + "A.BMP", pics + "C.BMP", pics + "D.BMP"},
         QDialog::Accepted},
        {"a file in a drive root has one separator after the drive",
         driveB(),
         [](FileOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             test::clickButton(&d, "Command1");
         },
         {driveB() + "ROOT.BMP"},
         QDialog::Accepted},
        {"Select All Files with a current entry marks every file",
         path("pics"),
         [](FileOpen &d, QListWidget *files) {
             // This click makes row 1 the current entry, which Command3 needs before it marks
             // anything. The case further down presses Command3 without it and gets no marks.
             test::clickEntry(files, 1);
             test::clickButton(&d, "Command3");
             test::clickButton(&d, "Command1");
         },
         {pics + "A.BMP", pics + "B.BMP", pics + "C.BMP", pics + "D.BMP"},
         QDialog::Accepted},
        {"Select All Files without a current entry does nothing; OK without marks is ignored",
         path("pics"),
         [](FileOpen &d, QListWidget *) {
             test::clickButton(&d, "Command3");
             test::clickButton(&d, "Command1");
             // A dialog still on screen shows that OK with nothing marked did not end it. Command2
             // then closes it, which gives the Rejected result.
             EXPECT_TRUE(d.isVisible());
             test::clickButton(&d, "Command2");
         },
         {},
         QDialog::Rejected},
        {"Enter on the current entry's exact name adds its mark and takes every mark",
         path("pics"),
         [](FileOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             // Ctrl+Down moves the current entry from row 0 to row 1 without marking it, so A.BMP
             // is marked and B.BMP is merely current. Typing B.BMP and Enter must then add the
             // second mark, giving both files.
             QTest::keyClick(files, Qt::Key_Down, Qt::ControlModifier);
             test::typeAndEnter(test::childOf<QLineEdit>(&d, "Text1"), "B.BMP");
         },
         {pics + "A.BMP", pics + "B.BMP"},
         QDialog::Accepted},
        {"a double click takes the file clicked",
         path("pics"),
         [](FileOpen &, QListWidget *files) { test::doubleClickEntry(files, 2); },
         {pics + "C.BMP"},
         QDialog::Accepted},
        {"typed text plays no part in OK",
         path("pics"),
         [](FileOpen &d, QListWidget *files) {
             test::clickEntry(files, 1);
             // Setting the text without Enter leaves the marks alone: D.BMP is in the box, but the
             // marked B.BMP is what OK takes.
             test::childOf<QLineEdit>(&d, "Text1")->setText("D.BMP");
             test::clickButton(&d, "Command1");
         },
         {pics + "B.BMP"},
         QDialog::Accepted},
        {"Cancel after marking files",
         path("pics"),
         [](FileOpen &d, QListWidget *files) {
             test::clickEntry(files, 1);
             test::clickButton(&d, "Command2");
         },
         {},
         QDialog::Rejected},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover pick is planted before each case. The Cancel cases expect an empty list, and
        // without this they would also pass if the dialog never touched it.
        settings::batchSettings().SourceFiles = QStringList{"/earlier/pick.bmp"};
        FileOpen dialog;
        dialog.start("*.*", "*.*", c.folder);
        const int result =
            test::execWith(dialog, [&] { c.steps(dialog, test::childOf<QListWidget>(&dialog, "File1")); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(settings::batchSettings().SourceFiles, c.sourceFiles);
        EXPECT_EQ(settings::batchSettings().SourcePath, m_dir.path()) << "the dialog leaves SourcePath alone";
        // No case may raise a message box, not even the one where OK is pressed with nothing
        // marked.
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(FileOpenTest, NamesThatAreNotUtf8AreShownEscapedAndChosenByTheirBytes)
{
    const test::ScratchFolder scratch;
    // The bytes E9 and E0 stand alone here, which UTF-8 does not allow, so the folder name cannot
    // be decoded as ordinary text.
    const std::filesystem::path folder = scratch.path() / "d\xe9j\xe0";
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, the b of "byte" would become part of the escape.
    test::writeBytes(folder / "bad\xff"
                              "byte.bmp",
                     "BM");
    test::writeBytes(folder / "caf\xe9.bmp", "BM");
    FileOpen dialog;
    dialog.start("*.*", "*.*", platform::nameFromBytes(scratch.path().native()));
    auto *folders = test::childOf<QListWidget>(&dialog, "Dir1");
    auto *files = test::childOf<QListWidget>(&dialog, "File1");
    const int result = test::execWith(dialog, [&] {
        // The doubled backslashes stand for single ones, so the list is searched for the visible
        // text d\xe9j\xe0. Matching the end leaves open what the entry shows before the folder
        // name.
        const QList<QListWidgetItem *> shown = folders->findItems("d\\xe9j\\xe0", Qt::MatchEndsWith);
        // A failed ASSERT inside this lambda returns from the lambda alone. The checks after
        // execWith() still run.
        ASSERT_EQ(shown.size(), 1);
        // Opening the folder refills the file list, so the rows of files may be read only after
        // this.
        test::doubleClickEntry(folders, folders->row(shown[0]));
        ASSERT_EQ(files->count(), 2);
        EXPECT_EQ(files->item(0)->text(), "bad\\xffbyte.bmp");
        EXPECT_EQ(files->item(1)->text(), "caf\\xe9.bmp");
        test::clickEntry(files, 0);
        test::clickEntry(files, 1, Qt::ControlModifier);
        test::clickButton(&dialog, "Command1");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const QStringList chosen = settings::batchSettings().SourceFiles;
    ASSERT_EQ(chosen.size(), 2);
    // The chosen name is turned back into system bytes before comparing. A path built from the
    // escaped text on screen would hold a backslash, an x and two digits instead of the byte FF,
    // and would not match.
    EXPECT_EQ(platform::systemPath(chosen[0]), (folder / "bad\xff"
                                                         "byte.bmp")
                                                   .native());
    EXPECT_EQ(platform::systemPath(chosen[1]), (folder / "caf\xe9.bmp").native());
}

} // namespace
} // namespace orvell::ui
