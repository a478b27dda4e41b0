#pragma once

#include <QString>

#include "platform/messagerecord.h"

namespace orvell::kit {
class PictureBuffer;
}

namespace orvell::engine {

/// An entry of one of the window's lists as a run reads it: its text and its list position,
/// -1 when the text was typed over the list.
struct ListChoice {
    QString text;
    int position = -1;
};

/// Whatever shows a run: the main window with its controls and dialogs, or the batch command
/// with plain values and its streams. A run reads the choices it needs here, shows what it does
/// here and gives way to the user only here.
class RunFrontEnd {
public:
    virtual ~RunFrontEnd() = default;

    // The choices a run reads.
    /// How many pictures the source list shows.
    virtual int listedPictureCount() const = 0;
    /// The output format list's entry ("BMP" at position 3 ...).
    virtual ListChoice outputFormat() const = 0;
    /// The colour-count box's entry or typed text.
    virtual ListChoice colourCount() const = 0;
    /// Puts a text in the colour-count box, as a run does after an entry it cannot use.
    virtual void setColourCountText(const QString &text) = 0;
    /// "Load Error Halt?" and "Save Error Halt?".
    virtual bool haltOnLoadError() const = 0;
    virtual bool haltOnSaveError() const = 0;

    // What a run shows.
    /// A status text a run reported (and logged when a log is kept).
    virtual void showReport(const QString &text) = 0;
    /// A text put on the status line without being reported.
    virtual void showStatus(const QString &text) = 0;
    /// The picture information line; empty clears it.
    virtual void showPictureInfo(const QString &text) = 0;
    /// Shows the buffer's picture in the preview.
    virtual void showPicture(const kit::PictureBuffer &buffer) = 0;
    /// The buffer was emptied: a preview of it shows white at once.
    virtual void showEmptied(const kit::PictureBuffer &buffer) = 0;
    /// A modal message box, which the run waits for.
    virtual void showMessage(const QString &text, platform::MessageIcon icon, const QString &title) = 0;
    /// Repaints the main window, as a run does after a box or a dialog.
    virtual void repaintWindow() = 0;
    /// The busy pointer, on or off.
    virtual void setBusy(bool busy) = 0;

    // The abort window, through which the user sets AbortRequested.
    virtual void openAbortWindow() = 0;
    virtual void repaintAbortWindow() = 0;
    virtual void closeAbortWindow() = 0;

    /// Lets pending events through: the run's only opening to the user's input and to painting.
    virtual void letEventsThrough() = 0;

    // The dialogs a run opens itself.
    /// The palette save dialog, which sets the palette file's name, format and colours; true when
    /// the user accepted it.
    virtual bool askPaletteSaveName() = 0;
    /// The log file dialog, which sets LogPath and LogName.
    virtual void askLogFile() = 0;
};

} // namespace orvell::engine
