/*
 * Operates the panel's option buttons, check boxes, colour count box and quality bar and checks
 * the shared batch settings after each step. Controls influence one another: loading a palette or
 * editing the colour count also selects a process, and a refused entry changes the box, the
 * setting and the message list together. Many tests therefore first select a different process, so
 * that a change can be seen. File dialogs are answered by handlers registered before the click
 * that opens them.
 */
#include "ui/main/optionhandlers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "paneltest.h"
#include "settings/batchsettings.h"
#include "support/testdata.h"

namespace orvell::ui::test {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

const MessageRecord kRangeMessage{"Valid numbers between 2 and 256!", MessageIcon::Exclamation,
                                  "ENTRY ERROR:"};
const MessageRecord kPaletteRequired{"Please click 'Load' to select a Palette.", MessageIcon::Exclamation,
                                     "SELECTION REQUIRED:"};

class OptionHandlersTest : public PanelTest {
protected:
    // The same object that the panel's handlers write to, so a test can both prepare a value and
    // read the result.
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        PanelTest::SetUp();
        showPanel();
    }

    QComboBox *colours() const { return control<QComboBox>("RenderColors"); }
    QRadioButton *option(const char *name) const { return control<QRadioButton>(name); }

    void click(const char *name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
};

TEST_F(OptionHandlersTest, EachProcessOptionSetsItsRenderMode)
{
    // RendOpt2 is left out because it asks for a palette. RendOpt3 is selected at start-up, so it
    // comes last, when the clicks before it have made choosing it a real change.
    const struct {
        const char *option;
        int mode;
    } cases[] = {{"RendOpt0", 0}, {"RendOpt1", 1}, {"RendOpt4", 4}, {"RendOpt3", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        click(c.option);
        EXPECT_EQ(s.RenderMode, c.mode);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OptionHandlersTest, ToPaletteWithoutAPaletteAsksForOneOnceAndStaysSelected)
{
    // The first click selects the option and brings the message; the second finds it already
    // selected and must stay silent.
    click("RendOpt2");
    click("RendOpt2");
    EXPECT_EQ(m_boxes, std::vector<MessageRecord>{kPaletteRequired})
        << "a selected option is not chosen again";
    EXPECT_TRUE(option("RendOpt2")->isChecked());
    EXPECT_EQ(s.RenderMode, 2);
}

TEST_F(OptionHandlersTest, LoadingAPaletteSelectsToPaletteSilently)
{
    QFile::copy(orvell::test::testData("images/bmp/pal8.bmp"), path("PAL.BMP"));
    // Starts from another process, so that the selection checked below can only come from loading
    // the palette.
    click("RendOpt1");
    expectDialogs({orvell::test::chooseFile("PAL.BMP")});
    click("LoadPaletteButton");
    endDialogs();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(option("RendOpt2")->isChecked());
    EXPECT_EQ(s.RenderMode, 2);
    EXPECT_TRUE(s.PaletteChosen);
    // The picture loaded for its palette stays in the run's scratch picture, 8 bits deep like the
    // file it came from.
    EXPECT_EQ(panel().run().scratch.bitsPerPixel(), 8);
}

TEST_F(OptionHandlersTest, CancelledLoadSaysSoThenAsksForAPalette)
{
    // Pretends that a palette was chosen earlier, to show that cancelling clears the flag and does
    // not leave the old choice in force.
    s.PaletteChosen = true;
    expectDialogs({orvell::test::clickCancel});
    click("LoadPaletteButton");
    endDialogs();
    // The order counts: the note about the cancelled dialog comes first, then the request made by
    // selecting the process without a palette.
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{{"Select a Palette file or \rChoose a different Process.",
                                                    MessageIcon::None, "ORVELL"},
                                                   kPaletteRequired}));
    EXPECT_FALSE(s.PaletteChosen);
}

// Puts the text into the box as a program would, with the caret at the position.
void setColourText(QComboBox *box, const QString &text, int caret)
{
    box->lineEdit()->setText(text);
    // Must follow setText, which moves the caret to the end.
    box->lineEdit()->setCursorPosition(caret);
}

// Keys go where a user's keys go: to the control that has the focus. An X display gives Delete
// the DEL character as its text, which QTest leaves out.
void press(std::initializer_list<Qt::Key> keys)
{
    for (const Qt::Key key : keys) {
        // Looked up again for each key, in case the one before moved the focus.
        QWidget *focused = QApplication::focusWidget();
        if (key != Qt::Key_Delete) {
            QTest::keyClick(focused, key);
            continue;
        }
        // Supplies the character by hand, as press and release, so that the handler sees Delete
        // with the same text as on an X display.
        const QString text(QChar(0x7f));
        QTest::sendKeyEvent(QTest::Press, focused, key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focused, key, text, Qt::NoModifier);
    }
}

TEST_F(OptionHandlersTest, ColourCountBoxChecksWhatIsTyped)
{
    // The accepted range is 2 to 256, and a refused entry falls back to 236. An 8 after 12 gives
    // 128, while a 7 after 25 gives 257 and is refused. Deleting the 1 of 10 leaves 0, refused
    // too. From the end of 12, Left, Left, Right puts the caret after the 1, so an 8 gives 182.
    // The letter and Backspace cases set no text of their own and rely on the 236 that the case
    // before them leaves, so their order matters.
    const struct {
        const char *name;
        std::function<void(QComboBox *)> keys;
        const char *text;
        int colorCount;
        bool message;
        bool chosen; ///< "To # Colors:" ends selected
    } cases[] = {
        {"the digit 1 over the whole text",
         [](QComboBox *box) {
             box->lineEdit()->selectAll();
             press({Qt::Key_1});
         },
         "236", 236, true, true},
        {"a letter lands before 236", [](QComboBox *) { press({Qt::Key_X}); }, "236", 236, true, true},
        {"Backspace puts 236 back", [](QComboBox *) { press({Qt::Key_Backspace}); }, "236", 236, false, true},
        {"a digit after 12",
         [](QComboBox *box) {
             setColourText(box, "12", 2);
             press({Qt::Key_8});
         },
         "128", 128, false, true},
        {"too many colours",
         [](QComboBox *box) {
             setColourText(box, "25", 2);
             press({Qt::Key_7});
         },
         "236", 236, true, true},
        {"Delete at the end of 236 changes nothing",
         [](QComboBox *box) {
             setColourText(box, "236", 3);
             press({Qt::Key_Delete});
         },
         "236", 236, false, false},
        {"Delete at the start of 236 leaves 36, taken as typed",
         [](QComboBox *box) {
             setColourText(box, "236", 0);
             press({Qt::Key_Delete});
         },
         "36", 36, false, true},
        {"Delete that leaves too few colours is refused",
         [](QComboBox *box) {
             setColourText(box, "10", 0);
             press({Qt::Key_Delete});
         },
         "236", 236, true, true},
        {"arrows move the caret, then a digit goes in there",
         [](QComboBox *box) {
             setColourText(box, "12", 2);
             press({Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_8});
         },
         "182", 182, false, true},
        {"Home and End only move",
         [](QComboBox *box) {
             setColourText(box, "64", 1);
             press({Qt::Key_Home, Qt::Key_End});
         },
         "64", 236, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Selects another process, so that RendOpt3 ends up checked only if the keys caused it.
        click("RendOpt1");
        // Cleared after the click, so that just the messages caused by the keys are compared.
        m_boxes.clear();
        // Undoes the count stored by the case before. The Home and End case needs this: its box
        // shows 64, but the setting must still be 236 because nothing was edited.
        s.ColorCount = 236;
        colours()->setFocus();
        c.keys(colours());
        EXPECT_EQ(option("RendOpt3")->isChecked(), c.chosen);
        EXPECT_EQ(colours()->currentText(), c.text);
        EXPECT_EQ(s.ColorCount, c.colorCount);
        EXPECT_EQ(m_boxes,
                  c.message ? std::vector<MessageRecord>{kRangeMessage} : std::vector<MessageRecord>{});
    }
}

TEST_F(OptionHandlersTest, ChoosingFromTheColourListChecksNothing)
{
    click("RendOpt0");
    QComboBox *box = colours();
    box->showPopup();
    QAbstractItemView *view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    EXPECT_TRUE(option("RendOpt3")->isChecked()) << "opening the list chooses the process";
    EXPECT_EQ(s.ColorCount, 236) << "taken from the box's text by the process option";
    // 16M is not a number from 2 to 256. If the check for typed text ran on it, a message would
    // appear and the box would return to 236.
    const QModelIndex sixteenMillion = view->model()->index(box->findText("16M"), 0);
    // The entry is the last in the list and may be out of view, where a click could not reach it.
    view->scrollTo(sixteenMillion);
    const QRect entry = view->visualRect(sixteenMillion);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    EXPECT_EQ(box->currentText(), "16M");
    EXPECT_EQ(s.ColorCount, 236);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OptionHandlersTest, CheckBoxesSetTheirSettings)
{
    const struct {
        const char *box;
        // A function rather than a value, so that the setting is read after each click. The cast
        // to int lets settings of different types share the table.
        std::function<int()> setting;
    } cases[] = {
        {"CompressToggle", [this] { return int(s.Compress); }},
        {"DitherToggle", [this] { return int(s.Dither); }},
        {"LogToggle", [this] { return int(s.KeepLog); }},
        {"PreviewToggle", [this] { return int(s.ShowImages); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = control<QCheckBox>(c.box);
        // Two clicks cover switching both ways, whatever state the box starts in.
        for (int round = 0; round < 2; ++round) {
            click(c.box);
            EXPECT_EQ(c.setting(), box->isChecked() ? 1 : 0);
        }
    }
}

TEST_F(OptionHandlersTest, QualityBarDraggedToThreeShowsThreeAndKeepsFive)
{
    auto *bar = control<QScrollBar>("JScroll");
    auto *readout = control<QLabel>("QReadout");
    // Holding the slider down imitates a drag: the readout follows the movement, but the setting
    // waits for the release.
    bar->setSliderDown(true);
    bar->setSliderPosition(3);
    EXPECT_EQ(readout->text(), " 3%");
    EXPECT_EQ(s.JpegQuality, 80) << "the drag has not ended";
    bar->setSliderDown(false);
    EXPECT_EQ(readout->text(), " 3%");
    // The stored quality does not go below 5, while bar and readout keep the 3.
    EXPECT_EQ(s.JpegQuality, 5);

    // An arrow click, then a click in the trough.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The step starts from the bar's own 3, not from the stored 5, so the readout shows 4 and the
    // setting is still held at 5.
    EXPECT_EQ(readout->text(), " 4%");
    EXPECT_EQ(s.JpegQuality, 5);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(readout->text(), " 14%");
    // A page is 10, so 4 becomes 14, which is above the lower limit and is stored unchanged.
    EXPECT_EQ(s.JpegQuality, 14);
}

TEST_F(OptionHandlersTest, NamingOptionsSetTheModeAndTakeTheStartNumber)
{
    {
        // Blocks the field's signals so that setting the text does not itself switch to serial
        // naming. The block ends with the inner scope, before the click under test.
        const QSignalBlocker quiet(control<QLineEdit>("StartFrame"));
        control<QLineEdit>("StartFrame")->setText("41.6");
    }
    click("NameOpt2");
    EXPECT_EQ(s.NamingMode, 1);
    // The option reads the field when it is chosen and rounds to the nearest whole number: 41.6
    // becomes 42.
    EXPECT_EQ(s.StartNumber, 42);
    click("NameOpt1");
    EXPECT_EQ(s.NamingMode, 0);
}

} // namespace
} // namespace orvell::ui::test
