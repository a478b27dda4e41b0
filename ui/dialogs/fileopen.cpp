/*
 * Lets the user mark any number of files in one folder and hands their full paths to the batch
 * settings. The constructor opens the browser panel at SourcePath and wires the select-all button.
 * OK turns the marked rows into SourceFiles and closes the dialog, while Cancel empties that list
 * first.
 */
#include "fileopen.h"

#include <QPushButton>

#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::ui {

namespace {

using Kind = DialogControl::Kind;

constexpr DialogWindow kWindow{"FileOpen", "Select Source File(s):", qRgb(192, 255, 192), {0, 0, 4575, 3960}};

// The panel makes every row here except Command3, which the constructor looks up by that name, so
// both must change together.
const DialogControl kControls[] = {
    {"Text1", Kind::NameBox, "", nullptr, {60, 60, 4395, 330}, 4},
    {"Label1", Kind::Label, "", nullptr, {60, 420, 4395, 195}, 3},
    {"Dir1", Kind::FolderList, "", nullptr, {60, 660, 2115, 2055}, 1},
    {"Command3", Kind::CommandButton, "Select All Files", nullptr, {2280, 645, 2175, 315}, 7},
    {"File1", Kind::FileList, "", nullptr, {2280, 960, 2175, 2955}, 2},
    {"Drive1", Kind::DriveList, "", nullptr, {60, 2880, 2115, 315}, 0},
    {"Command1", Kind::CommandButton, "OK", nullptr, {60, 3360, 975, 435}, 5, qRgb(0, 192, 0)},
    {"Command2", Kind::CommandButton, "Cancel", nullptr, {1200, 3360, 975, 435}, 6},
};

} // namespace

FileOpen::FileOpen(QWidget *parent)
    : BrowserDialog(kWindow, kControls, FileBrowserPanel::Style::Browse, FileList::Marks::Extended, parent)
{
    panel()->openAt(settings::batchSettings().SourcePath);
    connect(control<QPushButton>("Command3"), &QPushButton::clicked, this, &FileOpen::selectAllFiles);
}

void FileOpen::selectAllFiles()
{
    // Nothing is marked until the user has chosen in the list and so made an entry current.
    if (!panel()->currentFileName().isEmpty())
        panel()->markAllEntries();
}

void FileOpen::okAction()
{
    const QString folder = platform::joinPath(panel()->openFolder(), {});
    const QStringList names = panel()->entries();
    QStringList chosen;
    // Rows index into the names read just above, so the list must not change in between: marks on
    // rows 0 and 2 take names[0] and names[2].
    for (const int row : panel()->markedEntries())
        chosen.append(platform::joinPath(folder, names[row]));
    // With nothing marked the dialog stays open for another try.
    if (chosen.isEmpty())
        return;
    settings::batchSettings().SourceFiles = chosen;
    accept();
}

void FileOpen::cancelAction()
{
    // Without this, files chosen in an earlier run of the dialog would still stand after Cancel.
    settings::batchSettings().SourceFiles.clear();
    reject();
}

} // namespace orvell::ui
