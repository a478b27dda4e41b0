/*
 * Opens the pickers' dialogs and takes their results from the shared batch settings. For source
 * files, destination and opened palette the dialog's return value is left aside and the settings
 * tell afterwards what was chosen; only for the save dialog does its own accept count. A chosen
 * palette is loaded into ScratchFrame at once, so that a bad file is noticed while the user can
 * still choose another.
 */
#include "pickers.h"

#include <QDialog>
#include <QLineEdit>

#include "engine/panelcontrols.h"
#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/picbuf.h"
#include "platform/filenames.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "ui/dialogs/fileopen.h"
#include "ui/dialogs/filesave.h"
#include "ui/dialogs/paletteopen.h"
#include "ui/dialogs/palettesave.h"

namespace orvell::engine {

namespace {

const QString kAnyFile = QStringLiteral("*.*");
constexpr int kTrueColourBits = 24;

// Every picker is opened the same way: created, given its starting values, shown modally.
// True when the user accepted it.
template <class Dialog> bool runDialog(const QString &nameText, const QString &folder)
{
    Dialog dialog(panelControls().window);
    return dialog.runModal(nameText, kAnyFile, folder) == QDialog::Accepted;
}

// Loads the chosen palette file into ScratchFrame; false when it is no picture the kit can read
// or has no palette, and ScratchFrame is then empty.
bool loadChosenPalette()
{
    const settings::BatchSettings &s = settings::batchSettings();
    // ScratchFrame must have been set in panelControls before a palette is picked.
    kit::PicBuf &scratch = *panelControls().ScratchFrame;
    try {
        scratch.setImage(
            kit::imkLoad(platform::systemPath(platform::joinPath(s.PalettePath, s.PaletteName)), 0, 0));
    } catch (const kit::KitError &) {
        scratch.setImage(0);
        return false;
    }
    // An 8-bit picture passes; 24 bits and more mean true colour without a palette.
    if (scratch.bitsPerPixel() < kTrueColourBits)
        return true;
    scratch.setImage(0);
    return false;
}

} // namespace

bool PickSourceFiles()
{
    settings::BatchSettings &s = settings::batchSettings();
    // Emptied first, so that files left from an earlier choice cannot pass for a new one.
    s.SourceFiles.clear();
    runDialog<ui::FileOpen>(kAnyFile, s.SourcePath);
    return !s.SourceFiles.isEmpty();
}

bool PickDestination()
{
    const settings::BatchSettings &s = settings::batchSettings();
    runDialog<ui::FileSave>(kAnyFile, s.DestPath);
    // The pointer is null until the main window fills it in.
    if (QLineEdit *box = panelControls().DestPathBox)
        box->setText(s.DestPath);
    return true;
}

bool PickPalette()
{
    const settings::BatchSettings &s = settings::batchSettings();
    // Ends only with a palette loaded or none chosen; a file that fails the load brings the picker
    // up again.
    for (;;) {
        runDialog<ui::PaletteOpen>(kAnyFile, s.PalettePath);
        if (!s.PaletteChosen) {
            platform::showMessageBox(QStringLiteral("Select a Palette file or \rChoose a different Process."),
                                     platform::MessageIcon::None);
            return false;
        }
        if (loadChosenPalette())
            return true;
        platform::showMessageBox(QStringLiteral("Not a valid palette file!"),
                                 platform::MessageIcon::Exclamation, QStringLiteral("LOAD ERROR:"));
    }
}

bool PickPaletteSaveName()
{
    const settings::BatchSettings &s = settings::batchSettings();
    return runDialog<ui::PaletteSave>(s.PaletteName, s.PalettePath);
}

} // namespace orvell::engine
