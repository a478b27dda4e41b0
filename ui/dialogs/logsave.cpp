/*
 * Lets the user pick the folder and name of the log. The constructor passes two static tables, one
 * for the window and one for its controls, to BrowserDialog and then fills the panel from the
 * shared batch settings. okAction carries the panel's answer back into the same settings. The
 * constructor only reads them, so cancelAction has nothing to undo.
 */
#include "logsave.h"

#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::ui {

namespace {

using Kind = DialogControl::Kind;

constexpr DialogWindow kWindow{"LogSave", "Save Log File As:", qRgb(255, 224, 192), {0, 0, 4530, 3885}};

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

LogSave::LogSave(QWidget *parent)
    : BrowserDialog(kWindow, kControls, FileBrowserPanel::Style::Save, FileList::Marks::Simple, parent)
{
    const settings::BatchSettings &s = settings::batchSettings();
    panel()->openAt(s.LogPath);
    panel()->setNameText(s.LogName);
}

void LogSave::okAction()
{
    settings::BatchSettings &s = settings::batchSettings();
    // One call yields both halves, so LogPath and LogName come from the same reading of the panel.
    const platform::SplitPath file = panel()->chosenFile();
    s.LogPath = file.folder;
    s.LogName = file.name;
    accept();
}

void LogSave::cancelAction()
{
    reject();
}

} // namespace orvell::ui
