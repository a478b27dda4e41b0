#pragma once

#include "ui/dialogs/browserdialog.h"

namespace orvell::ui {

/// "Save Log File As:" — the session log's folder and name. OK stores the folder list's open
/// folder in LogPath and the name box's text in LogName, or the folder and name of a full path
/// typed there; Cancel writes nothing.
class LogSave : public BrowserDialog {
    Q_OBJECT

public:
    /// Opens at LogPath, with LogName in the name box.
    explicit LogSave(QWidget *parent = nullptr);

private:
    void okAction() override;
    void cancelAction() override;
};

} // namespace orvell::ui
