#pragma once

#include "ui/dialogs/browserdialog.h"

namespace orvell::ui {

/// "Select Destination Path:" — the folder processed pictures go to. OK stores the folder list's
/// open folder in DestPath; Cancel warns and leaves DestPath as it was.
class FileSave : public BrowserDialog {
    Q_OBJECT

public:
    /// Opens at DestPath.
    explicit FileSave(QWidget *parent = nullptr);

private:
    void okAction() override;
    void cancelAction() override;
};

} // namespace orvell::ui
