/*
 * Drives the shown window with key presses and checks the Tab order, the visible focus, Enter and
 * Escape on buttons, and the keys of the quality bar. tabRound records the way Tab really goes,
 * and the tests compare it with kDefaultRound or with what roundWith filters out of kTabOrder.
 * Focus moves reliably only in an active window, so each test calls showPanel before anything
 * else.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "paneltest.h"
#include "settings/batchsettings.h"
#include "support/focusmark.h"

namespace orvell::ui::test {
namespace {

class PanelKeyboardTest : public PanelTest {
protected:
    // The names of the controls Tab visits from List1 until it comes back to List1.
    QStringList tabRound()
    {
        // Starting from a fixed control makes rounds comparable whatever had the focus before.
        // List1 itself is not part of the result.
        control<QWidget>("List1")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // The whole order has 25 names, so 40 steps are more than a full round. If Tab gets caught
        // in a loop without List1, the walk ends with a marker in the list instead of hanging.
        for (int step = 0; step < 40; ++step) {
            QWidget *focused = panel().focusWidget();
            if (!focused)
                return visited << "(no focus)";
            QTest::keyClick(focused, Qt::Key_Tab);
            // The focus is read again because the key has just moved it.
            const QString name = panel().focusWidget() ? panel().focusWidget()->objectName() : "(no focus)";
            if (name == "List1")
                return visited;
            visited << name;
        }
        return visited << "(no way back to List1)";
    }
};

// The round with the start-up options RendOpt3 and NameOpt1. It has 19 names: the 25 of kTabOrder
// less List1 and the five options not selected.
const QStringList kDefaultRound{
    "SavFormat",    "DestPathBox",   "PickDestButton",    "PickSourceButton", "NameRoot",
    "StartFrame",   "GoButtton",     "StopButton",        "RendOpt3",         "NameOpt1",
    "RenderColors", "JScroll",       "LoadPaletteButton", "LoadErrorTrap",    "CompressToggle",
    "DitherToggle", "PreviewToggle", "LogToggle",         "SaveErrorTrap",
};

// The whole keyboard order, every option button included.
const QStringList kTabOrder{
    "List1",    "SavFormat",         "DestPathBox",   "PickDestButton", "PickSourceButton",
    "NameRoot", "StartFrame",        "GoButtton",     "StopButton",     "RendOpt1",
    "RendOpt2", "RendOpt3",          "NameOpt1",      "NameOpt2",       "RenderColors",
    "JScroll",  "LoadPaletteButton", "LoadErrorTrap", "CompressToggle", "DitherToggle",
    "RendOpt4", "PreviewToggle",     "LogToggle",     "SaveErrorTrap",  "RendOpt0",
};

// The round from List1 when only the selected options are Tab stops.
QStringList roundWith(const QStringList &selected)
{
    QStringList round;
    // mid(1) drops List1, where the round starts and ends, just as tabRound leaves it out.
    for (const QString &name : kTabOrder.mid(1)) {
        const bool option = name.startsWith("RendOpt") || name.startsWith("NameOpt");
        if (!option || selected.contains(name))
            round << name;
    }
    return round;
}

TEST_F(PanelKeyboardTest, TabVisitsTheControlsInOrderAndWrapsAround)
{
    showPanel();
    EXPECT_EQ(tabRound(), kDefaultRound);
    EXPECT_EQ(tabRound(), kDefaultRound) << "a second round goes the same way";
}

TEST_F(PanelKeyboardTest, OnlyTheSelectedOptionOfAGroupIsATabStop)
{
    const struct {
        const char *name;
        QStringList selected;
    } cases[] = {
        {"defaults", {"RendOpt3", "NameOpt1"}},
        {"grey and serial", {"RendOpt1", "NameOpt2"}},
        {"create palette", {"RendOpt4", "NameOpt1"}},
        {"nop, last in order", {"RendOpt0", "NameOpt2"}},
    };
    showPanel();
    // The cases run in one window. Each selects an option in both groups, which clears the
    // previous choice, so nothing carries over from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &option : c.selected)
            control<QRadioButton>(option.toUtf8().constData())->setChecked(true);
        // In the last case RendOpt0 closes the order, so Tab must go from it straight back to
        // List1.
        EXPECT_EQ(tabRound(), roundWith(c.selected));
    }
}

TEST_F(PanelKeyboardTest, ClickingAnOptionDoesNotMakeTheOthersTabStops)
{
    showPanel();
    // A real click also moves the focus, which setChecked in the test above does not. NameOpt1 is
    // still expected in the round because the click touches only the other group.
    QTest::mouseClick(control<QRadioButton>("RendOpt2"), Qt::LeftButton);
    ASSERT_TRUE(control<QRadioButton>("RendOpt2")->isChecked());
    EXPECT_EQ(tabRound(), roundWith({"RendOpt2", "NameOpt1"}));
}

TEST_F(PanelKeyboardTest, EveryTabStopShowsWhereTheFocusIs)
{
    // The marks Qt's style draws are tinted; these controls carry a dark dotted mark of their own.
    const QStringList darkMarks{"List1", "JScroll"};
    showPanel();
    control<QWidget>("SaveErrorTrap")->setFocus(Qt::TabFocusReason);
    // SaveErrorTrap ends the round, so Tab goes on to List1 first.
    for (const QString &name : QStringList{"List1"} + kDefaultRound) {
        SCOPED_TRACE(name.toStdString());
        QWidget *target = control<QWidget>(name.toUtf8().constData());
        // The first picture must be taken while the focus is still on the previous control; after
        // the Tab there would be nothing to compare with.
        const QImage before = orvell::test::shotOf(target);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A wrong target ends the test, since every later step builds on the focus being at this
        // control.
        ASSERT_EQ(QApplication::focusWidget(), target);
        const QImage after = orvell::test::shotOf(target);
        EXPECT_NE(before, after) << "the focus shows";
        if (darkMarks.contains(name)) {
            // A mere difference would also be met by a tinted mark, so these two must gain at
            // least 20 dark pixels.
            EXPECT_GE(orvell::test::newDarkPixels(before, after), 20);
        }
    }
}

TEST_F(PanelKeyboardTest, EnterAndEscapeClickNoButtonUnlessItHasTheFocus)
{
    const struct {
        const char *focus;
        Qt::Key key;
        const char *clicked; ///< empty when no button may react
    } cases[] = {
        {"List1", Qt::Key_Return, ""},
        {"List1", Qt::Key_Escape, ""},
        {"DestPathBox", Qt::Key_Return, ""},
        {"NameRoot", Qt::Key_Enter, ""},
        {"GoButtton", Qt::Key_Return, "GoButtton"},
        {"StopButton", Qt::Key_Escape, ""},
        {"LoadPaletteButton", Qt::Key_Return, "LoadPaletteButton"},
    };
    showPanel();
    const QList<QPushButton *> buttons = panel().findChildren<QPushButton *>();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " key " << c.key);
        // New spies for each case start counting at zero, so clicks from earlier cases do not add
        // up.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton *button : buttons)
            spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        control<QWidget>(c.focus)->setFocus();
        QTest::keyClick(panel().focusWidget(), c.key);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            // An empty clicked matches no button that has a name, so such a case expects zero
            // clicks from all of them. Having the focus is not enough for Escape, as the
            // StopButton case shows.
            const bool expected = buttons.at(i)->objectName() == c.clicked;
            // Spies were added in the order of buttons, so one index serves both.
            EXPECT_EQ(spies.at(std::size_t(i))->count(), expected ? 1 : 0)
                << buttons.at(i)->objectName().toStdString();
        }
    }
}

TEST_F(PanelKeyboardTest, QualityBarKeysRaiseRightAndUpAndLowerLeftAndDown)
{
    // The steps build on each other and must stay in this order. From 80 the arrows move by 1 and
    // the page keys by 10: 81 goes to 91, then to 100 instead of 101, and Right leaves it there.
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {
        {Qt::Key_Right, 81},    {Qt::Key_Right, 82},  {Qt::Key_Left, 81},    {Qt::Key_Up, 82},
        {Qt::Key_Down, 81},     {Qt::Key_PageUp, 91}, {Qt::Key_PageUp, 100}, {Qt::Key_Right, 100},
        {Qt::Key_PageDown, 90}, {Qt::Key_Home, 0},    {Qt::Key_End, 100},
    };
    showPanel();
    auto *bar = control<QScrollBar>("JScroll");
    bar->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    // Every value in the table is reckoned from this starting point.
    ASSERT_EQ(bar->value(), 80);
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(bar->value(), step.value);
        // Only %1 is replaced and the last percent sign stays, so 81 reads as 81% after a leading
        // space.
        EXPECT_EQ(control<QLabel>("QReadout")->text(), QString(" %1%").arg(step.value));
        // The stored quality does not go below 5. After Home the bar and the readout stand at 0
        // while the setting holds 5.
        EXPECT_EQ(settings::batchSettings().JpegQuality, std::max(step.value, 5));
    }
}

} // namespace
} // namespace orvell::ui::test
