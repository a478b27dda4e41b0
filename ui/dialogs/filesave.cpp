/*
 * Lets the user pick the folder stored as DestPath. The constructor opens the panel there and
 * shows the resulting folder in the name box. OK stores the open folder, whatever files are
 * marked; Cancel warns and rejects, leaving the setting alone.
 */
#include "filesave.h"

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::ui {

namespace {

using Kind = DialogControl::Kind;

constexpr DialogWindow kWindow{
    "FileSave", "Select Destination Path:", qRgb(255, 192, 192), {0, 0, 4545, 3090}};

const DialogControl kControls[] = {
    {"Text1", Kind::NameBox, "", nullptr, {60, 60, 4395, 330}, 4},
    {"Dir1", Kind::FolderList, "", nullptr, {60, 480, 2115, 2055}, 1},
    {"File1", Kind::FileList, "", nullptr, {2280, 480, 2175, 1980}, 2},
    {"Drive1", Kind::DriveList, "", nullptr, {60, 2640, 2115, 315}, 0},
    {"Command1", Kind::CommandButton, "OK", nullptr, {2280, 2640, 975, 315}, 5},
    {"Command2", Kind::CommandButton, "Cancel", nullptr, {3360, 2640, 975, 315}, 3},
};

} // namespace

FileSave::FileSave(QWidget *parent)
    : BrowserDialog(kWindow, kControls, FileBrowserPanel::Style::Folder, FileList::Marks::Extended, parent)
{
    panel()->openAt(settings::batchSettings().DestPath);
    // Must follow openAt(), which falls back to the nearest readable folder above; the box then
    // shows the folder really opened, not the stored one.
    panel()->setNameText(panel()->openFolder());
}

void FileSave::okAction()
{
    // The folder list decides the result here; the name box text is not read.
    settings::batchSettings().DestPath = platform::joinPath(panel()->openFolder(), {});
    accept();
}

void FileSave::cancelAction()
{
    platform::showMessageBox(QStringLiteral("No Destination Selected!"), platform::MessageIcon::Exclamation,
                             QStringLiteral("WARNING:"));
    reject();
}

} // namespace orvell::ui
