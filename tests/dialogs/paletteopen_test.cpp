/*
 * Checks how a PaletteOpen dialog picks a single palette file and reports whether one was picked.
 * The current entry of the file list decides, not the marks and not the text in the name box. OK
 * stores folder and name and sets PaletteChosen, Cancel clears that flag but keeps the earlier
 * folder and name, and OK with no current entry shows a message and leaves the dialog open. Each
 * run prepares the settings, calls start(), acts inside execWith() and reads the settings back.
 */
#include "ui/dialogs/paletteopen.h"

#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

// Rows are used by number: A.BMP and B.BMP are rows 0 and 1 of pals, and ROOT.BMP is row 0 of the
// drive root.
class PaletteOpenTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        createDir("pals");
        for (const char *name : {"pals/A.BMP", "pals/B.BMP", "DRIVEB/ROOT.BMP"})
            createFile(name);
    }
};

using Steps = std::function<void(PaletteOpen &, QListWidget *files)>;

TEST_F(PaletteOpenTest, OkTakesTheCurrentEntryAndCancelGivesUp)
{
    // The stored folder is expected with a closing separator, which path() does not supply.
    const QString pals = path("pals") + "/";
    const struct {
        const char *name;
        QString folder;
        Steps steps;
        int result;
        QString palettePath;
        QString paletteName;
        bool chosen;
    } cases[] = {
        {"a clicked file", path("pals"),
         [](PaletteOpen &d, QListWidget *files) {
             test::clickEntry(files, 1);
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, pals, "B.BMP", true},
        {"a file clicked twice is still the current entry", path("pals"),
         [](PaletteOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             test::clickEntry(files, 0);
             // The second click takes the mark off again but leaves row 0 current. An OK that went
             // by the marks would find nothing here, so this check keeps the case meaningful.
             EXPECT_TRUE(test::marks(files).isEmpty());
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, pals, "A.BMP", true},
        {"a file in a drive root", driveB(),
         [](PaletteOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, driveB(), "ROOT.BMP", true},
        {"a typed but unconfirmed name plays no part", path("pals"),
         [](PaletteOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             // B.BMP is typed without Enter, so the clicked A.BMP is still what OK stores.
             test::childOf<QLineEdit>(&d, "Text1")->setText("B.BMP");
             test::clickButton(&d, "Command1");
         },
         QDialog::Accepted, pals, "A.BMP", true},
        {"Cancel keeps the earlier choice but clears the flag", path("pals"),
         [](PaletteOpen &d, QListWidget *files) {
             test::clickEntry(files, 0);
             test::clickButton(&d, "Command2");
         },
         QDialog::Rejected, "/earlier/", "EARLIER.BMP", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings::batchSettings().PalettePath = "/earlier/";
        settings::batchSettings().PaletteName = "EARLIER.BMP";
        // The flag starts as the opposite of what the case expects, so the dialog has to write it.
        // The Cancel case starts with true and must end with false.
        settings::batchSettings().PaletteChosen = !c.chosen;
        PaletteOpen dialog;
        dialog.start("*.*", "*.*", c.folder);
        EXPECT_EQ(
            test::execWith(dialog, [&] { c.steps(dialog, test::childOf<QListWidget>(&dialog, "File1")); }),
            c.result);
        // A reference to the shared settings, read after the dialog has ended, so it shows what
        // the dialog left behind.
        const settings::BatchSettings &s = settings::batchSettings();
        EXPECT_EQ(s.PalettePath, c.palettePath);
        EXPECT_EQ(s.PaletteName, c.paletteName);
        EXPECT_EQ(s.PaletteChosen, c.chosen);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(PaletteOpenTest, OkWithoutACurrentEntryAsksForOneAndStaysOpen)
{
    PaletteOpen dialog;
    dialog.start("*.*", "*.*", path("pals"));
    test::execWith(dialog, [&] {
        // Nothing has been clicked since start(), so the list has no current entry and this OK
        // must be turned down.
        test::clickButton(&dialog, "Command1");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(settings::batchSettings().PaletteChosen);
        // The message is checked while the dialog is still open, which ties it to the first OK and
        // not to the second.
        EXPECT_EQ(m_boxes, (std::vector<platform::MessageRecord>{{"Please select a palette file.",
                                                                  platform::MessageIcon::Exclamation,
                                                                  "SELECTION ERROR:"}}));
        // The same dialog gets a current entry and a second OK, which shows that the refusal does
        // not block a later choice.
        test::clickEntry(test::childOf<QListWidget>(&dialog, "File1"), 0);
        test::clickButton(&dialog, "Command1");
    });
    EXPECT_EQ(settings::batchSettings().PaletteName, "A.BMP") << "another choice is taken";
    EXPECT_TRUE(settings::batchSettings().PaletteChosen);
}

} // namespace
} // namespace orvell::ui
