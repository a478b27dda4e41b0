/*
 * Drives the source, destination, palette and palette-name pickers over a bare window, with real
 * modal dialogs answered by scripted steps. Each test sets the shared batch settings, queues its
 * answers in a ModalDriver and then calls the picker, which blocks until those answers have closed
 * its dialogs. So the driver must exist before the call. Results are read from the settings, the
 * destination box, the scratch picture buffer and the recorded message boxes.
 */
#include "ui/main/pickers.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "kit/imk.h"
#include "kit/picturebuffer.h"
#include "platform/messagebox.h"
#include "settings/batchsettings.h"
#include "support/modaldriver.h"
#include "support/tempfolder.h"
#include "support/testdata.h"

namespace orvell::ui {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

using orvell::test::childOf;
using orvell::test::chooseFile;
using orvell::test::clickOk;

void cancel(QWidget *dialog)
{
    orvell::test::clickCancel(dialog);
}

// The pickers over a window of their own, with the boxes they show recorded.
class PickersTest : public orvell::test::TempFolderTest {
protected:
    // The settings are one shared object, so values set by an earlier test remain unless SetUp or
    // the test itself overwrites them.
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        TempFolderTest::SetUp();
        s.SourcePath = m_dir.path();
        s.DestPath = m_dir.path();
        s.PalettePath = m_dir.path();
        s.PaletteChosen = false;
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        m_previousBoxes = platform::setMessageBoxHandler(
            [this](const platform::MessageRecord &box) { m_boxes.push_back(box); });
    }

    void TearDown() override { platform::setMessageBoxHandler(m_previousBoxes); }

    QString addPicture(const QString &testPicture, const QString &name)
    {
        EXPECT_TRUE(QFile::copy(orvell::test::testData(testPicture), path(name))) << name.toStdString();
        // A copy takes over the permissions of its source, so owner write access is set here in
        // case the test data is read-only.
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
        return path(name);
    }

    QWidget m_window;
    // The box is a child of m_window, which deletes it; m_window has to be declared first.
    QLineEdit *m_destPathBox = new QLineEdit(&m_window);
    kit::PictureBuffer m_scratch;
    std::vector<platform::MessageRecord> m_boxes;

private:
    platform::MessageBoxHandler m_previousBoxes;
};

TEST_F(PickersTest, CancelledSourcePickLeavesNoFiles)
{
    // A stale entry is planted so that an empty list afterwards proves the cancelled pick cleared
    // it.
    s.SourceFiles = QStringList{"old"};
    orvell::test::ModalDriver dialogs({cancel});
    EXPECT_FALSE(PickSourceFiles(&m_window));
    EXPECT_TRUE(s.SourceFiles.isEmpty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickersTest, SourcePickOpensAtSourcePathAndGivesFullPaths)
{
    // The names are already in alphabetical order, so the list can be compared as a whole once
    // every entry is selected.
    const QStringList three{addPicture("images/bmp/rgb24.bmp", "A.BMP"),
                            addPicture("images/bmp/pal8.bmp", "B.BMP"),
                            addPicture("images/jpg/hopper.jpg", "C.JPG")};
    orvell::test::ModalDriver dialogs({[](QWidget *dialog) {
        childOf<QListWidget>(dialog, "File1")->selectAll();
        clickOk(dialog);
    }});
    EXPECT_TRUE(PickSourceFiles(&m_window));
    EXPECT_EQ(s.SourceFiles, three);
}

TEST_F(PickersTest, CancelledDestinationKeepsDestPathAndStillShowsIt)
{
    // This folder is never created; cancelling must keep the text exactly as it is, with no
    // separator added.
    s.DestPath = path("kept");
    orvell::test::ModalDriver dialogs({cancel});
    EXPECT_TRUE(PickDestination(&m_window, m_destPathBox));
    EXPECT_EQ(s.DestPath, path("kept"));
    EXPECT_EQ(m_destPathBox->text(), path("kept"));
}

TEST_F(PickersTest, ChosenDestinationIsShownWithItsSeparator)
{
    createDir("out");
    s.DestPath = path("out");
    orvell::test::ModalDriver dialogs({orvell::test::clickOk});
    EXPECT_TRUE(PickDestination(&m_window, m_destPathBox));
    // Accepting the dialog adds the closing slash, so a path ending in "out" becomes one ending in
    // "out/", in the setting and the box alike.
    EXPECT_EQ(s.DestPath, path("out") + "/");
    EXPECT_EQ(m_destPathBox->text(), s.DestPath);
}

TEST_F(PickersTest, PalettePickerAsksAgainUntilAPaletteLoads)
{
    addPicture("images/bmp/rgb24.bmp", "TRUE.BMP");
    createFile("JUNK.BMP", "BM no picture at all");
    addPicture("images/bmp/pal8.bmp", "PAL.BMP");
    // One answer per dialog, in order: a true-colour picture, a file that is no picture, then an
    // 8-bit picture. The first two each bring up the error box and a new dialog, which is why two
    // identical records are expected.
    orvell::test::ModalDriver dialogs(
        {chooseFile("TRUE.BMP"), chooseFile("JUNK.BMP"), chooseFile("PAL.BMP")});

    EXPECT_TRUE(PickPalette(&m_window, m_scratch));

    const MessageRecord invalid{"Not a valid palette file!", MessageIcon::Exclamation, "LOAD ERROR:"};
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{invalid, invalid}));
    EXPECT_TRUE(s.PaletteChosen);
    EXPECT_EQ(m_scratch.bitsPerPixel(), 8);
    EXPECT_EQ(m_scratch.imageWidth(), 127);
}

TEST_F(PickersTest, CancelledPalettePickKeepsTheEarlierPalette)
{
    m_scratch.setImage(kit::imkLoad(addPicture("images/bmp/pal8.bmp", "PAL.BMP"), 0, 0));
    // The handle is noted before the pick, so the last check can tell that the very same picture
    // is still held.
    const kit::PictureHandle earlier = m_scratch.image();
    orvell::test::ModalDriver dialogs({cancel});

    EXPECT_FALSE(PickPalette(&m_window, m_scratch));

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], (MessageRecord{"Select a Palette file or \rChoose a different Process.",
                                         MessageIcon::None, "ORVELL"}));
    EXPECT_EQ(m_scratch.image(), earlier);
}

TEST_F(PickersTest, InvalidPaletteThenCancelLeavesScratchFrameEmpty)
{
    m_scratch.setImage(kit::imkLoad(addPicture("images/bmp/pal8.bmp", "PAL.BMP"), 0, 0));
    addPicture("images/bmp/rgb24.bmp", "TRUE.BMP");
    // Unlike a plain cancel, a failed load comes first here, so the earlier palette is gone by the
    // time the second dialog is cancelled. The two boxes are one for each dialog.
    orvell::test::ModalDriver dialogs({chooseFile("TRUE.BMP"), cancel});
    EXPECT_FALSE(PickPalette(&m_window, m_scratch));
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_scratch.image(), 0);
}

TEST_F(PickersTest, PaletteSaveNameIsTrueOnlyWhenAccepted)
{
    const struct {
        const char *name;
        orvell::test::ModalDriver::Step answer;
        bool accepted;
    } cases[] = {
        {"OK", orvell::test::clickOk, true},
        {"Cancel", cancel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that both dialogs must open with the same suggested name.
        s.PaletteName = "NewPal";
        orvell::test::ModalDriver dialogs({[&](QWidget *dialog) {
            EXPECT_EQ(childOf<QLineEdit>(dialog, "Text1")->text(), "NewPal");
            c.answer(dialog);
        }});
        EXPECT_EQ(PickPaletteSaveName(&m_window), c.accepted);
    }
}

} // namespace
} // namespace orvell::ui
