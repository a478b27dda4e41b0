/*
 * Checks how a LogSave dialog splits the user's choice into a log folder and a log name. The name
 * may come from start(), from a clicked file or from typing, and a typed full path overrides the
 * open folder. OK and Enter differ: OK takes a name with a blank, while Enter refuses it with a
 * message and keeps the dialog open. Each run calls start(), acts inside execWith() and then reads
 * LogPath and LogName from the shared settings.
 */
#include "ui/dialogs/logsave.h"

#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

// The two logs fill rows 0 and 1 of the file list, which the steps click by number.
class LogSaveTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        createFile("RUN1.LOG");
        createFile("RUN2.LOG");
    }
};

using Steps = std::function<void(LogSave &)>;

TEST_F(LogSaveTest, OkStoresTheFolderAndTheNameAsTypedAndCancelNothing)
{
    // Accepted cases expect logPath to end in exactly one separator. The temporary folder gains
    // one, and the drive root keeps the one it has.
    const struct {
        const char *name;
        QString folder;
        Steps steps;
        int result;
        QString logPath;
        QString logName;
    } cases[] = {
        {"OK at once", m_dir.path(), [](LogSave &d) { test::clickButton(&d, "Command1"); }, QDialog::Accepted,
         m_dir.path() + "/", "LogFile.txt"},
        {"OK at once in a drive root", driveB(), [](LogSave &d) { test::clickButton(&d, "Command1"); },
         QDialog::Accepted, driveB(), "LogFile.txt"},
        {"a clicked file", m_dir.path(),
         [](LogSave &d) {
             test::clickEntry(test::childOf<QListWidget>(&d, "File1"), 1);
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, m_dir.path() + "/", "RUN2.LOG"},
        {"a name with a blank is taken by OK as typed", m_dir.path(),
         [](LogSave &d) {
             // setText() sends no Enter, so the check that refuses blanks does not stop this name.
             // The separate test below types the same name with Enter and is refused.
             test::childOf<QLineEdit>(&d, "Text1")->setText("MY RUN.LOG");
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, m_dir.path() + "/", "MY RUN.LOG"},
        {"a passing name confirmed with Enter", m_dir.path(),
         [](LogSave &d) { test::typeAndEnter(test::childOf<QLineEdit>(&d, "Text1"), "RUN3.LOG"); },
         QDialog::Accepted, m_dir.path() + "/", "RUN3.LOG"},
        {"a full path confirmed with Enter", m_dir.path(),
         [&](LogSave &d) { test::typeAndEnter(test::childOf<QLineEdit>(&d, "Text1"), driveB() + "RUN.LOG"); },
         QDialog::Accepted, driveB(), "RUN.LOG"},
        {"a full path taken by OK", driveB(),
         [&](LogSave &d) {
             // OK splits a full path as Enter does. The dialog opens in the drive root, yet the
             // stored folder is sub with a closing separator.
             test::childOf<QLineEdit>(&d, "Text1")->setText(path("sub/RUN.LOG"));
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, path("sub") + "/", "RUN.LOG"},
        {"Cancel writes nothing", driveB(), [](LogSave &d) { test::clickButton(&d, "Command2"); },
         QDialog::Rejected, "/earlier", "EARLIER.LOG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields get values that no accepted case expects. The Cancel case looks for exactly
        // these, including the missing closing separator.
        settings::batchSettings().LogPath = "/earlier";
        settings::batchSettings().LogName = "EARLIER.LOG";
        LogSave dialog;
        dialog.start("LogFile.txt", "*.*", c.folder);
        EXPECT_EQ(test::execWith(dialog, [&] { c.steps(dialog); }), c.result);
        EXPECT_EQ(settings::batchSettings().LogPath, c.logPath);
        EXPECT_EQ(settings::batchSettings().LogName, c.logName);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(LogSaveTest, ANameWithABlankIsRefusedByEnter)
{
    LogSave dialog;
    dialog.start("LogFile.txt", "*.*", m_dir.path());
    test::execWith(dialog, [&] {
        auto *files = test::childOf<QListWidget>(&dialog, "File1");
        // The click makes RUN1.LOG the current file, which gives the dialog a name to restore
        // after the refusal.
        test::clickEntry(files, 0);
        auto *name = test::childOf<QLineEdit>(&dialog, "Text1");
        test::typeAndEnter(name, "MY RUN.LOG");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(name->text(), "RUN1.LOG") << "the current file name comes back";
        // The restored name is fully selected and has the focus, so the next key typed replaces
        // it.
        EXPECT_EQ(name->selectedText(), "RUN1.LOG");
        EXPECT_TRUE(name->hasFocus());
        // The refusal left the dialog open, so it has to be closed here for the run to end.
        test::clickButton(&dialog, "Command2");
    });
    // Neither the refused text nor the restored RUN1.LOG may reach the settings.
    EXPECT_EQ(settings::batchSettings().LogName, "LogFile.txt");
    EXPECT_EQ(m_boxes,
              (std::vector<platform::MessageRecord>{{"MY RUN.LOG is an invalid file name.",
                                                     platform::MessageIcon::Exclamation, "Bad File Name"}}));
}

} // namespace
} // namespace orvell::ui
