#pragma once

#include "ui/dialogs/browserdialog.h"

namespace orvell::ui {

/// "Select Source File(s):" — the pictures of a run, any number of files of one folder. OK puts
/// the marked files' full paths into SourceFiles, in list order; Cancel empties it.
class FileOpen : public BrowserDialog {
    Q_OBJECT

public:
    /// Opens at SourcePath.
    explicit FileOpen(QWidget *parent = nullptr);

private:
    void selectAllFiles();
    void okAction() override;
    void cancelAction() override;
};

} // namespace orvell::ui
