#pragma once

#include <functional>

#include <QStringList>

#include "engine/runfrontend.h"

namespace orvell::engine {

/// A front end of plain values, for a run that nobody watches (the batch command, a benchmark,
/// a test): the choices are fields, the reported lines and the boxes go to functions, and there
/// is nothing to show, nothing to wait for and nobody to abort.
class PlainFrontEnd : public RunFrontEnd {
public:
    PlainFrontEnd();

    /// The entry as the window's list would stand at it: its position, or -1 for a typed text.
    static ListChoice entryOf(const QStringList &entries, const QString &text);

    int pictures = 0;
    ListChoice format;  ///< the start-up "BMP"
    ListChoice colours; ///< the start-up "236"
    bool haltOnLoad = false;
    bool haltOnSave = false;
    std::function<void(const QString &)> onReport;
    std::function<void(const platform::MessageRecord &)> onMessage;

    int listedPictureCount() const override { return pictures; }
    ListChoice outputFormat() const override { return format; }
    ListChoice colourCount() const override { return colours; }
    void setColourCountText(const QString &text) override;
    bool haltOnLoadError() const override { return haltOnLoad; }
    bool haltOnSaveError() const override { return haltOnSave; }

    void showReport(const QString &text) override;
    void showStatus(const QString &) override {}
    void showPictureInfo(const QString &) override {}
    void showPicture(const kit::PictureBuffer &) override {}
    void showEmptied(const kit::PictureBuffer &) override {}
    void showMessage(const QString &text, platform::MessageIcon icon, const QString &title) override;
    void repaintWindow() override {}
    void setBusy(bool) override {}

    void openAbortWindow() override {}
    void repaintAbortWindow() override {}
    void closeAbortWindow() override {}
    void letEventsThrough() override {}

    /// The palette file's name, format and colours stay as they are.
    bool askPaletteSaveName() override { return true; }
    void askLogFile() override {}
};

} // namespace orvell::engine
