#include "ui/dialogs/abortrequest.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

TEST(AbortRequest, OpeningClearsAndClickingSetsTheRequest)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.AbortRequested = true;
    AbortRequest window;
    EXPECT_FALSE(s.AbortRequested) << "a request left from an earlier run never stops a new one";
    EXPECT_EQ(window.windowTitle(), "Processing:");
    EXPECT_EQ(window.geometry(), QRect(232, 255, 177, 88));
    window.show();
    QTest::mouseClick(window.abortButton(), Qt::LeftButton);
    QTest::mouseClick(window.abortButton(), Qt::LeftButton);
    EXPECT_TRUE(s.AbortRequested);
    EXPECT_TRUE(window.isVisible()) << "the window stays open after a click";
    EXPECT_EQ(window.abortButton()->text(), "Abort Process");
    EXPECT_EQ(window.abortButton()->objectName(), "AbortButton");
    window.close();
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
