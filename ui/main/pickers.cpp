/*
 * Opens the modal file dialogs of the main window and reports what came of them. Starting names
 * and folders come from the shared batch settings, and the dialogs' choices are read back from
 * there, so most results rest on the settings and not on how the dialog was closed.
 */
#include "pickers.h"

#include <QDialog>
#include <QLineEdit>

#include "engine/palettefile.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "ui/dialogs/fileopen.h"
#include "ui/dialogs/filesave.h"
#include "ui/dialogs/logsave.h"
#include "ui/dialogs/paletteopen.h"
#include "ui/dialogs/palettesave.h"

namespace orvell::ui {

namespace {

const QString kAnyFile = QStringLiteral("*.*");

// Every picker is opened the same way: created, given its starting values, shown modally.
// True when the user accepted it.
template <class Dialog> bool runDialog(QWidget *window, const QString &nameText, const QString &folder)
{
    // The dialog is gone when this returns, so a choice has to be in the batch settings by then.
    Dialog dialog(window);
    return dialog.runModal(nameText, kAnyFile, folder) == QDialog::Accepted;
}

} // namespace

bool PickSourceFiles(QWidget *window)
{
    settings::BatchSettings &s = settings::batchSettings();
    // Emptied first, so that any entry found after the dialog comes from this pick; a cancelled
    // pick therefore also loses the earlier selection.
    s.SourceFiles.clear();
    runDialog<FileOpen>(window, kAnyFile, s.SourcePath);
    return !s.SourceFiles.isEmpty();
}

bool PickDestination(QWidget *window, QLineEdit *destPathBox)
{
    const settings::BatchSettings &s = settings::batchSettings();
    runDialog<FileSave>(window, kAnyFile, s.DestPath);
    // s refers to the live settings, so this reads the folder as the dialog left it.
    destPathBox->setText(s.DestPath);
    return true;
}

bool PickPalette(QWidget *window, kit::PictureBuffer &scratch)
{
    const settings::BatchSettings &s = settings::batchSettings();
    for (;;) {
        runDialog<PaletteOpen>(window, kAnyFile, s.PalettePath);
        // PaletteChosen decides, not the dialog's result; without this exit a cancel would go on
        // to load a file.
        if (!s.PaletteChosen) {
            platform::showMessageBox(QStringLiteral("Select a Palette file or \rChoose a different Process."),
                                     platform::MessageIcon::None);
            return false;
        }
        // An empty result means the palette loaded. Otherwise the loop reopens the dialog in the
        // folder PalettePath now names.
        if (engine::loadPaletteFile(scratch, platform::joinPath(s.PalettePath, s.PaletteName)).isEmpty())
            return true;
        platform::showMessageBox(QStringLiteral("Not a valid palette file!"),
                                 platform::MessageIcon::Exclamation, QStringLiteral("LOAD ERROR:"));
    }
}

bool PickPaletteSaveName(QWidget *window)
{
    const settings::BatchSettings &s = settings::batchSettings();
    return runDialog<PaletteSave>(window, s.PaletteName, s.PalettePath);
}

void PickLogFile(QWidget *window)
{
    const settings::BatchSettings &s = settings::batchSettings();
    runDialog<LogSave>(window, s.LogName, s.LogPath);
}

} // namespace orvell::ui
