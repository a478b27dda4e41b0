/*
 * Picks an existing palette file from the list and records it in the shared batch settings. Both
 * ways of closing through the buttons set PaletteChosen, which tells whether the stored path and
 * name count as a choice.
 */
#include "paletteopen.h"

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::ui {

namespace {

using Kind = DialogControl::Kind;

constexpr DialogWindow kWindow{"PaletteOpen", "Load Palette:", qRgb(192, 255, 255), {0, 0, 4575, 3960}};

const DialogControl kControls[] = {
    {"Text1", Kind::NameBox, "", nullptr, {60, 60, 4395, 330}, 4},
    {"Label1", Kind::Label, "", nullptr, {60, 420, 4395, 195}, 3},
    {"Dir1", Kind::FolderList, "", nullptr, {60, 660, 2115, 2055}, 1},
    {"File1", Kind::FileList, "", nullptr, {2280, 660, 2175, 3150}, 2},
    {"Drive1", Kind::DriveList, "", nullptr, {60, 2880, 2115, 315}, 0},
    {"Command1", Kind::CommandButton, "OK", nullptr, {60, 3360, 975, 435}, 5, qRgb(0, 192, 0)},
    {"Command2", Kind::CommandButton, "Cancel", nullptr, {1200, 3360, 975, 435}, 6},
};

} // namespace

PaletteOpen::PaletteOpen(QWidget *parent)
    : BrowserDialog(kWindow, kControls, FileBrowserPanel::Style::Browse, FileList::Marks::Simple, parent)
{
    panel()->openAt(settings::batchSettings().PalettePath);
}

void PaletteOpen::okAction()
{
    settings::BatchSettings &s = settings::batchSettings();
    const QString folder = platform::joinPath(panel()->openFolder(), {});
    // A negative entry means that nothing is selected in the list. The dialog then stays open, and
    // PalettePath and PaletteName keep their values because they are stored only after this check.
    if (panel()->currentEntry() < 0) {
        s.PaletteChosen = false;
        platform::showMessageBox(QStringLiteral("Please select a palette file."),
                                 platform::MessageIcon::Exclamation, QStringLiteral("SELECTION ERROR:"));
        return;
    }
    s.PalettePath = folder;
    s.PaletteName = panel()->currentFileName();
    s.PaletteChosen = true;
    accept();
}

void PaletteOpen::cancelAction()
{
    // An earlier choice is dropped too, but its path and name remain, so test the flag and not the
    // name.
    settings::batchSettings().PaletteChosen = false;
    reject();
}

} // namespace orvell::ui
