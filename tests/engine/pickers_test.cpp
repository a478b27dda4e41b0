/*
 * Drives the source, destination and palette pickers through their real dialogs and checks the
 * settings, controls and message boxes they leave behind. A ModalDriver is set up before the
 * picker is called, because the call does not return until its dialogs are answered; it holds one
 * step for each dialog, in order. The pickers share the batch settings with the tests, and the
 * palette picker also leaves its picture in the scratch frame.
 */
#include "engine/pickers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "engine/panelcontrols.h"
#include "enginefixture.h"
#include "kit/imk.h"
#include "kit/picbuf.h"
#include "settings/batchsettings.h"
#include "support/modaldriver.h"

namespace orvell::engine {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

using test::childOf;
using test::chooseFile;
using test::clickOk;

void cancel(QWidget *dialog)
{
    test::clickCancel(dialog);
}

class PickersTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();
    QLineEdit *m_destPathBox = nullptr;

    void SetUp() override
    {
        EngineTest::SetUp();
        m_destPathBox = new QLineEdit(m_window);
        // The panel controls outlive a single test, so each SetUp points them at its own new box,
        // which belongs to the window.
        panelControls().DestPathBox = m_destPathBox;
        s.PalettePath = m_dir.path();
        s.PaletteChosen = false;
    }
};

TEST_F(PickersTest, CancelledSourcePickLeavesNoFiles)
{
    // An old entry is put in first, to show that a cancel clears the list and does not merely
    // leave it empty.
    s.SourceFiles = QStringList{"old"};
    test::ModalDriver dialogs({cancel});
    EXPECT_FALSE(PickSourceFiles());
    EXPECT_TRUE(s.SourceFiles.isEmpty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickersTest, SourcePickOpensAtSourcePathAndGivesFullPaths)
{
    const QStringList three{addPicture("images/bmp/rgb24.bmp", "A.BMP"),
                            addPicture("images/bmp/pal8.bmp", "B.BMP"),
                            addPicture("images/jpg/hopper.jpg", "C.JPG")};
    test::ModalDriver dialogs({[](QWidget *dialog) {
        // No folder is chosen in the dialog, so the three pictures can be selected only if it
        // opens at the folder of the start-up values.
        childOf<QListWidget>(dialog, "File1")->selectAll();
        clickOk(dialog);
    }});
    EXPECT_TRUE(PickSourceFiles());
    EXPECT_EQ(s.SourceFiles, three);
}

TEST_F(PickersTest, CancelledDestinationKeepsDestPathAndStillShowsIt)
{
    s.DestPath = path("kept");
    test::ModalDriver dialogs({cancel});
    // True even after a cancel: the result does not tell whether a new folder was chosen.
    EXPECT_TRUE(PickDestination());
    EXPECT_EQ(s.DestPath, path("kept"));
    EXPECT_EQ(m_destPathBox->text(), path("kept"));
}

TEST_F(PickersTest, ChosenDestinationIsShownWithItsSeparator)
{
    createDir("out");
    s.DestPath = path("out");
    test::ModalDriver dialogs({test::clickOk});
    EXPECT_TRUE(PickDestination());
    EXPECT_EQ(s.DestPath, path("out") + "/");
    EXPECT_EQ(m_destPathBox->text(), s.DestPath);
}

TEST_F(PickersTest, PalettePickerAsksAgainUntilAPaletteLoads)
{
    addPicture("images/bmp/rgb24.bmp", "TRUE.BMP");
    createFile("JUNK.BMP", "BM no picture at all");
    addPicture("images/bmp/pal8.bmp", "PAL.BMP");
    // The first picture is true colour and has no palette to offer, the second is no readable
    // picture. Each costs one box and brings the dialog back, so three answers give two boxes.
    test::ModalDriver dialogs({chooseFile("TRUE.BMP"), chooseFile("JUNK.BMP"), chooseFile("PAL.BMP")});

    EXPECT_TRUE(PickPalette());

    const MessageRecord invalid{"Not a valid palette file!", MessageIcon::Exclamation, "LOAD ERROR:"};
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{invalid, invalid}));
    EXPECT_TRUE(s.PaletteChosen);
    // The depth and width are those of PAL.BMP, so neither refused file is what stayed in the
    // frame.
    EXPECT_EQ(m_scratchFrame->bitsPerPixel(), 8);
    EXPECT_EQ(m_scratchFrame->imageWidth(), 127);
}

TEST_F(PickersTest, CancelledPalettePickKeepsTheEarlierPalette)
{
    m_scratchFrame->setImage(kit::imkLoad(addPicture("images/bmp/pal8.bmp", "PAL.BMP"), 0, 0));
    const kit::PictureHandle earlier = m_scratchFrame->image();
    test::ModalDriver dialogs({cancel});

    EXPECT_FALSE(PickPalette());

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], (MessageRecord{"Select a Palette file or \rChoose a different Process.",
                                         MessageIcon::None, "ORVELL"}));
    // The same handle, not just an equal picture: the cancel neither reloaded nor replaced it.
    EXPECT_EQ(m_scratchFrame->image(), earlier);
}

TEST_F(PickersTest, InvalidPaletteThenCancelLeavesScratchFrameEmpty)
{
    m_scratchFrame->setImage(kit::imkLoad(addPicture("images/bmp/pal8.bmp", "PAL.BMP"), 0, 0));
    addPicture("images/bmp/rgb24.bmp", "TRUE.BMP");
    test::ModalDriver dialogs({chooseFile("TRUE.BMP"), cancel});
    EXPECT_FALSE(PickPalette());
    // One box for the refused file and one for the cancel.
    EXPECT_EQ(m_boxes.size(), 2u);
    // Unlike a cancel straight away, a refused file has already cost the earlier palette its
    // place, so the frame ends with handle 0.
    EXPECT_EQ(m_scratchFrame->image(), 0);
}

TEST_F(PickersTest, PaletteSaveNameIsTrueOnlyWhenAccepted)
{
    const struct {
        const char *name;
        test::ModalDriver::Step answer;
        bool accepted;
    } cases[] = {
        {"OK", test::clickOk, true},
        {"Cancel", cancel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s.PaletteName = "NewPal";
        // The proposed name is checked inside the step, while the dialog is still open; only then
        // is the case's own answer given.
        test::ModalDriver dialogs({[&](QWidget *dialog) {
            EXPECT_EQ(childOf<QLineEdit>(dialog, "Text1")->text(), "NewPal");
            c.answer(dialog);
        }});
        EXPECT_EQ(PickPaletteSaveName(), c.accepted);
    }
}

} // namespace
} // namespace orvell::engine
