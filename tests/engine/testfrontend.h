#pragma once

#include <functional>

#include <QString>

#include "engine/plainfrontend.h"

namespace orvell::test {

/// A front end without widgets that remembers what a run showed: the status line, the picture
/// information line, the abort window and the busy pointer. Tests act at the run's openings
/// through its functions.
class TestFrontEnd : public engine::PlainFrontEnd {
public:
    QString status = QStringLiteral("Ready...");
    QString pictureInfo;
    bool abortWindowOpen = false;
    int abortWindowOpens = 0;
    bool busy = false;

    /// Each text the status line shows, reported or not.
    std::function<void(const QString &)> onStatus;
    /// Each time a run shows a picture buffer.
    std::function<void(const kit::PictureBuffer &)> onPictureShown;
    /// At each of the run's openings to events, before a click waiting there is taken.
    std::function<void()> onOpening;
    /// The palette save dialog, answered OK unless the function says false.
    std::function<bool()> onAskPaletteSaveName;
    /// The log file dialog; doing nothing is a Cancel.
    std::function<void()> onAskLogFile;

    /// The user clicks "Abort Process" in the open abort window, taken at the run's next opening.
    void clickAbortAtNextOpening();

    void showReport(const QString &text) override;
    void showStatus(const QString &text) override;
    void showPictureInfo(const QString &text) override { pictureInfo = text; }
    void showPicture(const kit::PictureBuffer &buffer) override;
    void setBusy(bool on) override { busy = on; }
    void openAbortWindow() override;
    void closeAbortWindow() override { abortWindowOpen = false; }
    void letEventsThrough() override;
    bool askPaletteSaveName() override;
    void askLogFile() override;

private:
    bool m_abortClicked = false;
};

} // namespace orvell::test
