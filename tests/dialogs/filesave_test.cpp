/*
 * Checks which folder a FileSave dialog stores as the batch destination. The folder counts once it
 * is open in the dialog, so the cases contrast highlighting or typing a folder with really
 * entering it. Each run sets DestPath to a known value, calls start(), plays its steps inside
 * execWith() and then reads DestPath back. OK must store the folder silently, while Cancel must
 * keep the old value and show one warning.
 */
#include "ui/dialogs/filesave.h"

#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

class FileSaveTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        createDir("out");
        // The subfolder gives the folder list an entry to highlight or open, and A.BMP gives the
        // file list its row 0 for the double click.
        createDir("out/sub");
        createFile("out/A.BMP");
    }

    // The row of a folder in the dialog's folder list.
    static int folderRow(const FileSave &d, const QString &folder)
    {
        // The position in folderEntries() serves as the row. A folder that is not listed gives -1,
        // which is no valid row.
        return int(test::folderEntries(test::childOf<QListWidget>(&d, "Dir1")).indexOf(folder));
    }
};

using Steps = std::function<void(FileSave &)>;

TEST_F(FileSaveTest, OkStoresTheOpenFolderWithOneSeparator)
{
    const QString out = path("out");
    const struct {
        const char *name;
        QString folder;
        Steps steps;
        QString destPath;
    } cases[] = {
        {"a drive root keeps its one separator", driveB(),
         [](FileSave &d) { test::clickButton(&d, "Command1"); }, driveB()},
        {"any other folder gets one", out, [](FileSave &d) { test::clickButton(&d, "Command1"); }, out + "/"},
        {"a highlighted folder entry is not taken", out,
         [&](FileSave &d) {
             // One click highlights the entry without opening it, so the result is still out with
             // its separator. The next case adds Enter and gets out/sub/ instead.
             test::clickEntry(test::childOf<QListWidget>(&d, "Dir1"), folderRow(d, out + "/sub"));
             test::clickButton(&d, "Command1");
         },
         out + "/"},
        {"an opened one is", out,
         [&](FileSave &d) {
             auto *folders = test::childOf<QListWidget>(&d, "Dir1");
             test::clickEntry(folders, folderRow(d, out + "/sub"));
             test::pressEnter(folders);
             test::clickButton(&d, "Command1");
         },
         out + "/sub/"},
        {"a double click on a file takes the folder that holds it", out,
         [](FileSave &d) { test::doubleClickEntry(test::childOf<QListWidget>(&d, "File1"), 0); }, out + "/"},
        {"a typed folder counts only after Enter", out,
         [&](FileSave &d) {
             auto *name = test::childOf<QLineEdit>(&d, "Text1");
             // The text is set without Enter, so the lists stay on out and OK stores that folder,
             // not the drive.
             name->setText(driveB());
             test::clickButton(&d, "Command1");
         },
         out + "/"},
        {"Enter moves the lists to a typed folder", out,
         [&](FileSave &d) {
             test::typeAndEnter(test::childOf<QLineEdit>(&d, "Text1"), driveB());
             // Enter on a folder also puts the pattern back in the name box, replacing the folder
             // that was typed.
             EXPECT_EQ(test::childOf<QLineEdit>(&d, "Text1")->text(), "*.*") << "the folder holds no file";
             test::clickButton(&d, "Command1");
         },
         driveB()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This value differs from every expected one, so a case passes only if OK really wrote the
        // destination.
        settings::batchSettings().DestPath = "/earlier/";
        FileSave dialog;
        dialog.start("*.*", "*.*", c.folder);
        EXPECT_EQ(test::execWith(dialog, [&] { c.steps(dialog); }), QDialog::Accepted);
        EXPECT_EQ(settings::batchSettings().DestPath, c.destPath);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(FileSaveTest, CancelWarnsAndLeavesTheDestination)
{
    // Stored without a closing separator on purpose of contrast: OK would write this folder with
    // one, so even storing the same folder again would show up.
    settings::batchSettings().DestPath = path("out");
    FileSave dialog;
    dialog.start("*.*", "*.*", path("out"));
    const int result = test::execWith(dialog, [&] {
        // The dialog is moved to another folder first, so that a Cancel which stored the open
        // folder would change DestPath.
        test::typeAndEnter(test::childOf<QLineEdit>(&dialog, "Text1"), driveB());
        test::clickButton(&dialog, "Command2");
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(settings::batchSettings().DestPath, path("out"));
    // Comparing the whole list checks the text, icon and title, and also that the warning appears
    // exactly once.
    EXPECT_EQ(m_boxes, (std::vector<platform::MessageRecord>{
                           {"No Destination Selected!", platform::MessageIcon::Exclamation, "WARNING:"}}));
}

} // namespace
} // namespace orvell::ui
