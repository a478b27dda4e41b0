/*
 * Works the AbortRequest window by mouse, by keyboard and by closing it, and checks that each way
 * sets AbortRequested in the batch settings. The window and the tests meet only in that settings
 * object, which outlives the single window.
 */
#include "ui/dialogs/abortrequest.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

TEST(AbortRequest, ClickingSetsTheRequest)
{
    settings::BatchSettings &s = settings::batchSettings();
    // The flag outlasts a test, so it is cleared before the clicks that have to set it.
    s.AbortRequested = false;
    AbortRequest window;
    EXPECT_EQ(window.windowTitle(), "Processing:");
    EXPECT_EQ(window.geometry(), QRect(232, 255, 177, 88));
    window.show();
    QTest::mouseClick(window.abortButton(), Qt::LeftButton);
    // A second click must leave the request standing, not take it back.
    QTest::mouseClick(window.abortButton(), Qt::LeftButton);
    EXPECT_TRUE(s.AbortRequested);
    EXPECT_TRUE(window.isVisible()) << "the window stays open after a click";
    EXPECT_EQ(window.abortButton()->text(), "Abort Process");
    EXPECT_EQ(window.abortButton()->objectName(), "AbortButton");
    window.close();
}

TEST(AbortRequest, ReturnOrKeypadEnterOnTheFocusedButtonAsksToStop)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        AbortRequest window;
        window.show();
        window.activateWindow();
        // Without an active window the application has no focus widget, and the key would have no
        // target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.abortButton()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), window.abortButton());
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        EXPECT_TRUE(settings::batchSettings().AbortRequested);
        EXPECT_TRUE(window.isVisible());
        // Cleared so that the next key has to set it itself. The window is then hidden, not
        // closed, because closing also asks to stop.
        settings::batchSettings().AbortRequested = false;
        window.hide();
    }
}

TEST(AbortRequest, ClosingThroughTheFrameAsksToStop)
{
    AbortRequest window;
    window.show();
    window.close();
    EXPECT_TRUE(settings::batchSettings().AbortRequested);
}

} // namespace
} // namespace orvell::ui
