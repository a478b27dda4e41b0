/*
 * Records what the engine shows and lets a test act in the middle of a run through optional
 * functions. A click on abort is just remembered at first; letEventsThrough turns it into the
 * AbortRequested setting.
 */
#include "testfrontend.h"

#include <gtest/gtest.h>

#include "settings/batchsettings.h"

namespace orvell::test {

void TestFrontEnd::clickAbortAtNextOpening()
{
    ASSERT_TRUE(abortWindowOpen) << "no abort window to click";
    m_abortClicked = true;
}

void TestFrontEnd::showReport(const QString &text)
{
    PlainFrontEnd::showReport(text);
    showStatus(text);
}

void TestFrontEnd::showStatus(const QString &text)
{
    status = text;
    if (onStatus)
        onStatus(text);
}

void TestFrontEnd::showPicture(const kit::PictureBuffer &buffer)
{
    if (onPictureShown)
        onPictureShown(buffer);
}

void TestFrontEnd::openAbortWindow()
{
    abortWindowOpen = true;
    ++abortWindowOpens;
}

void TestFrontEnd::letEventsThrough()
{
    // Called before the click is looked at, so a click made inside this function is taken at this
    // same opening. The exchange then clears it, and one click makes one request.
    if (onOpening)
        onOpening();
    // As the window's click does: the request is set, whether the window is still open or not.
    if (std::exchange(m_abortClicked, false))
        settings::batchSettings().AbortRequested = true;
}

bool TestFrontEnd::askPaletteSaveName()
{
    return !onAskPaletteSaveName || onAskPaletteSaveName();
}

void TestFrontEnd::askLogFile()
{
    if (onAskLogFile)
        onAskLogFile();
}

} // namespace orvell::test
