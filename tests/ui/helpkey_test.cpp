/*
 * Presses F1 in the panel and checks which help topic opens, from a focused control as well as
 * from an open drop-down list. The viewer is a window apart from the panel: it takes over
 * activation, so tests that press F1 repeatedly must bring the panel or a list back to the front,
 * and the fixture closes it at the end. A file that cannot be found is tried on a separate key
 * handler. The last tests step through the cycle of window captions, first by hand and then by its
 * timer.
 */
#include "ui/main/helpkey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "paneltest.h"
#include "platform/helpviewer.h"

namespace orvell::ui::test {
namespace {

class HelpKeyTest : public PanelTest {
protected:
    // Closes the viewer before the base class takes its turn. The pointer is null in a test that
    // never opened help.
    void TearDown() override
    {
        if (panel().helpViewer())
            panel().helpViewer()->close();
        PanelTest::TearDown();
    }
};

TEST_F(HelpKeyTest, F1OpensTheHelpAtTheFocusedControlsTopic)
{
    showPanel();
    const struct {
        const char *focus;
        int topic;
    } cases[] = {{"StartFrame", 6050},
                 {"GoButtton", 2030},
                 {"RenderColors", 4040},
                 {"List1", 2010},
                 {"JScroll", 5040}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focus);
        control<QWidget>(c.focus)->setFocus();
        // After the first round the help window may be the active one. Without activating the
        // panel again, focusWidget could be null or belong to the viewer.
        panel().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
        // Sends the key to whatever holds the focus, which may be a part inside the named control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        platform::HelpViewer *viewer = panel().helpViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->topic(), c.topic);
        // The topic number is also the fragment of the shown address, so the viewer was sent to
        // the anchor and did not merely record the number.
        EXPECT_EQ(viewer->source().fragment(), QString::number(c.topic));
        EXPECT_TRUE(viewer->source().path().endsWith("/Orvell.hlp"));
        EXPECT_FALSE(viewer->toPlainText().isEmpty());
    }
}

TEST_F(HelpKeyTest, F1InAnOpenDropDownListOpensItsControlsTopic)
{
    showPanel();
    const struct {
        const char *list;
        int topic;
    } cases[] = {{"SavFormat", 5020}, {"RenderColors", 4040}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        auto *box = control<QComboBox>(c.list);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        // The list's view sits in a popup window of its own, apart from the panel, so the key does
        // not start from the panel's focused control.
        QWidget *popup = box->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        ASSERT_EQ(QApplication::activePopupWidget(), popup);
        // A key goes to the open popup, as a user's key does.
        QWidget *target = QApplication::activePopupWidget()->focusWidget();
        // A popup need not have a focused child; the key then goes to the popup itself.
        QTest::keyClick(target ? target : popup, Qt::Key_F1);
        platform::HelpViewer *viewer = panel().helpViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->topic(), c.topic);
        // The popup must be gone before the next round, or it would still receive the keys meant
        // for the next box.
        box->hidePopup();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
        viewer->close();
    }
}

TEST_F(HelpKeyTest, TheHelpWindowNeverKeepsTheProgramRunning)
{
    showPanel();
    QTest::keyClick(&panel(), Qt::Key_F1);
    ASSERT_NE(panel().helpViewer(), nullptr);
    // Qt ends the program once the last window with this attribute closes. Without it, an open
    // help window does not hold the program back.
    EXPECT_FALSE(panel().helpViewer()->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(HelpKeyTest, AMissingHelpFileIsSaidAndNoViewerOpens)
{
    QWidget window;
    // Built apart from the panel, so that a file name that does not exist can be given.
    HelpKey help(&window, "Missing.hlp");
    help.showHelp(2010);
    EXPECT_EQ(help.viewer(), nullptr);
    EXPECT_EQ(m_boxes,
              (std::vector<platform::MessageRecord>{
                  {"Cannot find the help file Missing.hlp.", platform::MessageIcon::Exclamation, "ORVELL"}}));
}

TEST_F(PanelTest, CaptionCycleCountsTicks)
{
    const QString first = "ORVELL * The Hueloom";
    const QString second = "ORVELL * version 1.0";
    const QString third = "Press 'F1' for help.";
    // The caption after each tick from start-up, for two whole cycles.
    QStringList expected;
    // One cycle lasts nine ticks: the first caption for ticks 1 to 6, the second at 7, the third
    // at 8 and the first again at 9. Two cycles also cover the wrap, where ticks 9 to 15 show the
    // first caption seven times in a row.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int tick = 0; tick < 6; ++tick)
            expected << first;
        expected << second << third << first;
    }
    EXPECT_EQ(panel().windowTitle(), first);
    for (qsizetype tick = 0; tick < expected.size(); ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick + 1);
        panel().advanceCaption();
        EXPECT_EQ(panel().windowTitle(), expected[tick]);
    }
}

TEST_F(PanelTest, CaptionTimerTicksEveryFourSecondsAndDrivesTheCycle)
{
    QTimer *clock = panel().barkerclock();
    EXPECT_EQ(clock->interval(), 4000);
    EXPECT_TRUE(clock->isActive());
    // Shortens the wait to a millisecond, so the real timer can be seen to count without four
    // seconds passing.
    clock->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel().captionTicks() > 0; }));
}

} // namespace
} // namespace orvell::ui::test
