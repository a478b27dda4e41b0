/*
 * Keeps a drive list, a folder list and a file list on the same place, with a name box beside
 * them. A chosen drive opens a folder, an opened folder moves the file list, and a file list moved
 * by typed text draws the other two after it. The style decides what the name box shows after each
 * step and whether Enter accepts the text or steers the lists with it. A final choice leaves as a
 * signal, upon which the owner can ask the panel for its values.
 */
#include "filebrowserpanel.h"

#include <cerrno>
#include <cstring>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>

#include "platform/drives.h"
#include "platform/filenames.h"
#include "platform/folderlisting.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/wildcard.h"
#include "ui/dialogs/folderlist.h"
#include "ui/dialogs/namebox.h"
#include "ui/dialogs/namecheck.h"
#include "ui/dialogs/pathlabel.h"

namespace orvell::ui {

namespace {

const QString kAllFiles = QStringLiteral("*.*");

bool isNamed(const DialogControl &row, const char *name)
{
    return std::strcmp(row.name, name) == 0;
}

// The closing separator goes first, as splitting there would only cut off an empty name: "/a/b/"
// is split as "/a/b". A path of one character is left as it is.
QString parentFolder(const QString &folder, const QStringList &drives)
{
    QString path = folder;
    if (path.size() > 1 && platform::endsWithSeparator(path))
        path.chop(1);
    return platform::folderText(platform::splitAtLastSeparator(path).folder, drives);
}

} // namespace

FileBrowserPanel::FileBrowserPanel(Style style, FileList::Marks marks,
                                   std::span<const DialogControl> controls, QWidget *window)
    : QWidget(window)
    , m_style(style)
    , m_rows(controls)
    , m_drives(platform::drives())
{
    setObjectName(QStringLiteral("FileBrowserPanel"));
    makeControls(marks);
    connectReactions();
}

// Four kinds belong to the panel wherever they occur, and three more rows by their names. The
// dialog asks the same question to skip these rows, so that no control is made twice.
bool FileBrowserPanel::makesControl(const DialogControl &row)
{
    switch (row.kind) {
    case DialogControl::Kind::NameBox:
    case DialogControl::Kind::FolderList:
    case DialogControl::Kind::FileList:
    case DialogControl::Kind::DriveList: return true;
    default: return isNamed(row, "Label1") || isNamed(row, "Command1") || isNamed(row, "Command2");
    }
}

void FileBrowserPanel::makeControls(FileList::Marks marks)
{
    for (const DialogControl &row : m_rows) {
        // The pair keeps a pointer into the table, which therefore has to outlive the panel.
        if (makesControl(row))
            m_placed.append({&row, makeControl(row, marks)});
    }
}

QWidget *FileBrowserPanel::makeControl(const DialogControl &row, FileList::Marks marks)
{
    QWidget *control = nullptr;
    switch (row.kind) {
    case DialogControl::Kind::NameBox: control = m_nameBox = new NameBox(this); break;
    case DialogControl::Kind::FolderList: control = m_folderList = new FolderList(m_drives, this); break;
    case DialogControl::Kind::FileList: control = m_fileList = new FileList(marks, this); break;
    case DialogControl::Kind::DriveList:
        control = m_driveList = new QComboBox(this);
        m_driveList->addItems(m_drives);
        break;
    case DialogControl::Kind::Label:
        if (isNamed(row, "Label1")) {
            m_label = new PathLabel(this);
            m_label->setObjectName(QString::fromUtf8(row.name));
            return m_label;
        }
        [[fallthrough]];
    default: {
        // Rows get here by name, so whatever is not Command1 is taken for the cancel button;
        // ofKind ends the program if the control is no push button.
        control = ui::makeControl(row, this);
        (isNamed(row, "Command1") ? m_ok : m_cancel) = ofKind<QPushButton>(control, row.name);
        return control;
    }
    }
    control->setObjectName(QString::fromUtf8(row.name));
    setWhiteGround(control);
    return control;
}

// Must run after makeControls, which sets the pointers used here. The table has to supply the
// three lists, the name box and both buttons; the path label alone is tested before use.
void FileBrowserPanel::connectReactions()
{
    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls in
    // synchronise and driveChosen do not lead back into driveChosen.
    connect(m_driveList, &QComboBox::activated, this, &FileBrowserPanel::driveChosen);
    connect(m_folderList, &FolderList::openFolderChanged, this, &FileBrowserPanel::openFolderChanged);
    connect(m_folderList, &FolderList::openFailed, this, &FileBrowserPanel::reportFolderFailure);
    connect(m_fileList, &FileList::folderChanged, this, &FileBrowserPanel::fileFolderChanged);
    connect(m_fileList, &FileList::patternChanged, this, &FileBrowserPanel::patternChanged);
    connect(m_fileList, &FileList::entryClicked, this, &FileBrowserPanel::entryClicked);
    connect(m_fileList, &FileList::entryActivated, this, &FileBrowserPanel::okRequested);
    connect(m_nameBox, &NameBox::enterPressed, this, &FileBrowserPanel::nameEntered);
    connect(m_ok, &QPushButton::clicked, this, &FileBrowserPanel::okRequested);
    connect(m_cancel, &QPushButton::clicked, this, &FileBrowserPanel::cancelRequested);
}

void FileBrowserPanel::placeControls(double scale)
{
    for (const auto &[row, control] : m_placed)
        placeControl(control, *row, scale);
}

// Merges the dialog's controls with the panel's into one chain, relying on QMap to run through its
// keys in ascending order: dialog indices 0 and 2 and a panel index 1 give 0, 1, 2. Where both use
// the same index, the panel's control replaces the dialog's. The result is null when no control
// takes the focus.
QWidget *FileBrowserPanel::orderTabs(const QMap<int, QWidget *> &dialogControls)
{
    QMap<int, QWidget *> order = dialogControls;
    for (const auto &[row, control] : m_placed) {
        if (row->tabIndex >= 0)
            order.insert(row->tabIndex, control);
    }
    QWidget *first = nullptr;
    QWidget *previous = nullptr;
    for (QWidget *control : std::as_const(order)) {
        // A control that cannot take the focus is left out, and the next one is linked to the last
        // that can.
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, control);
        else
            first = control;
        previous = control;
    }
    return first;
}

// Climbs from the wanted folder to the nearest one that opens: when /a/b/c and /a/b both fail, /a
// is tried.
void FileBrowserPanel::openAt(const QString &folder)
{
    QString candidate = platform::folderText(folder, m_drives);
    while (m_folderList->setOpenFolder(candidate).failed()) {
        const QString parent = parentFolder(candidate, m_drives);
        // A root is its own parent, and without this test a root that fails to open would be tried
        // forever.
        if (parent == candidate)
            return;
        candidate = parent;
    }
}

void FileBrowserPanel::setPattern(const QString &pattern)
{
    m_fileList->setPattern(pattern);
}

void FileBrowserPanel::setNameText(const QString &text)
{
    m_nameBox->setText(text);
}

QString FileBrowserPanel::openFolder() const
{
    return m_folderList->openFolder();
}

QString FileBrowserPanel::fileFolder() const
{
    return m_fileList->folder();
}

QString FileBrowserPanel::pattern() const
{
    return m_fileList->pattern();
}

QString FileBrowserPanel::nameText() const
{
    return m_nameBox->text();
}

platform::SplitPath FileBrowserPanel::chosenFile() const
{
    const QString typed = nameText();
    // With /a open, "x.bmp" gives that folder and the name as typed, and "sub/x.bmp" also stays
    // whole in the name part. An absolute path is split by itself, and the open folder plays no
    // part.
    if (!QDir::isAbsolutePath(typed))
        return {platform::joinPath(openFolder(), {}), typed};
    const platform::SplitPath parts = platform::splitAtLastSeparator(typed);
    return {platform::joinPath(parts.folder, {}), parts.name};
}

QStringList FileBrowserPanel::entries() const
{
    return m_fileList->entries();
}

int FileBrowserPanel::currentEntry() const
{
    return m_fileList->currentEntry();
}

QString FileBrowserPanel::currentFileName() const
{
    return m_fileList->currentFileName();
}

QList<int> FileBrowserPanel::markedEntries() const
{
    return m_fileList->markedEntries();
}

void FileBrowserPanel::markAllEntries()
{
    m_fileList->markAll();
}

void FileBrowserPanel::driveChosen(int index)
{
    const QString drive = m_drives.value(index);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    platform::SystemError failure = m_folderList->setOpenFolder(platform::currentFolderOf(drive, m_drives));
    // A drive's remembered folder may have gone since; its root is the next best place.
    if (failure.failed())
        failure = m_folderList->setOpenFolder(drive);
    // Restored before a failure is reported, so the message box does not appear under the wait
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!failure.failed())
        return;
    reportFolderFailure(failure);
    // The box already shows the drive the user picked, so it is set back to the drive of the
    // folder that is open.
    m_driveList->setCurrentIndex(int(m_drives.indexOf(driveOf(openFolder()))));
}

void FileBrowserPanel::openFolderChanged()
{
    // Noted for each drive, so that driveChosen can return to this folder later.
    platform::rememberCurrentFolder(driveOf(openFolder()), openFolder());
    // The file list has to move first, because the texts shown below are read from it.
    m_fileList->setFolder(openFolder());
    switch (m_style) {
    case Style::Browse:
        showFolderAndPattern();
        setNameText(currentFileName().isEmpty() ? pattern() : currentFileName());
        break;
    case Style::Folder: setNameText(folderAndPattern()); break;
    case Style::Save: showFolderAndPattern(); break;
    }
}

void FileBrowserPanel::fileFolderChanged()
{
    if (m_style == Style::Folder)
        setNameText(folderAndPattern());
    else
        showFolderAndPattern();
    // When the folder list itself caused this change, both folders already agree and synchronise
    // does not open the folder again, so the two handlers do not chase each other.
    synchronise();
    // Comes after synchronise, since a switch of the folder list can rewrite the name box. Outside
    // the save style, a folder without entries leaves the bare pattern there.
    if (m_style != Style::Save && entries().isEmpty())
        setNameText(pattern());
}

void FileBrowserPanel::patternChanged()
{
    switch (m_style) {
    case Style::Browse:
        showFolderAndPattern();
        setNameText(entries().isEmpty() ? pattern() : currentFileName());
        break;
    case Style::Folder: setNameText(folderAndPattern()); break;
    case Style::Save: showFolderAndPattern(); break;
    }
    // A pattern set before the dialog is shown selects the text but leaves the focus where the tab
    // order put it.
    selectName(m_nameBox->isVisible());
}

void FileBrowserPanel::entryClicked(int row)
{
    // In the folder style a click on any entry names the folder, not the file. A row outside the
    // list gives an empty text.
    setNameText(m_style == Style::Folder ? fileFolder() : entries().value(row));
}

void FileBrowserPanel::nameEntered()
{
    // The save style checks the text for bad characters only, so it may name a file that does not
    // exist yet; the other styles look it up.
    if (m_style == Style::Save)
        acceptName(nameText());
    else
        navigate(nameText());
}

// The three lists come to show the same drive and folder; the panel's own switch of the drive
// list does not move the folder list.
void FileBrowserPanel::synchronise()
{
    if (openFolder() != fileFolder())
        m_folderList->setOpenFolder(fileFolder());
    const QString drive = driveOf(fileFolder());
    if (m_driveList->currentText() != drive)
        m_driveList->setCurrentIndex(int(m_drives.indexOf(drive)));
}

void FileBrowserPanel::navigate(const QString &text)
{
    // Enter on the name that is already current confirms it. In the browse style a typed file name
    // thus takes two steps: the first Enter makes the file current and puts its name in the box,
    // the second one chooses it.
    if (currentEntry() >= 0 && text == currentFileName()) {
        m_fileList->mark(currentEntry());
        emit okRequested();
        return;
    }
    if (platform::HasBadNameChars(text)) {
        refuseName(text);
        return;
    }
    if (const platform::SystemError failure = applyFileSpecification(text); failure.failed()) {
        platform::showMessageBox(u' ' + platform::errorSentence(failure), platform::MessageIcon::Exclamation,
                                 QStringLiteral("File Error"));
    }
    // Runs after a failure too, so text that led nowhere does not stay in the box.
    setNameText(entries().isEmpty() ? pattern() : restoreText());
    selectName(true);
}

void FileBrowserPanel::acceptName(const QString &text)
{
    if (platform::HasBadNameChars(text)) {
        refuseName(text);
        return;
    }
    emit okRequested();
}

// A typed file specification: a folder part moves the file list, a last part with a wildcard
// becomes its pattern, a folder's name opens that folder and a file's name makes it current.
platform::SystemError FileBrowserPanel::applyFileSpecification(const QString &text)
{
    // Relative text starts from the file list's folder: with /a shown, "sub" becomes /a/sub, while
    // an absolute path stands as typed.
    const auto resolved = [this](const QString &path) {
        return platform::folderText(QDir(fileFolder()).absoluteFilePath(path), m_drives);
    };
    platform::SplitPath parts = platform::splitAtLastSeparator(text);
    // Text such as "sub" splits into a name alone. If it can be read as a folder, the whole text
    // becomes the folder part and no name is left to look for.
    if (!parts.name.isEmpty() && !platform::hasWildcard(parts.name) &&
        !platform::readFolder(resolved(text)).error.failed())
        parts = {text, {}};
    if (!parts.folder.isEmpty()) {
        if (const platform::SystemError failure = m_fileList->setFolder(resolved(parts.folder));
            failure.failed())
            return failure;
    }
    if (parts.name.isEmpty())
        return {};
    if (platform::hasWildcard(parts.name)) {
        m_fileList->setPattern(parts.name);
        return {};
    }
    // The name is sought in the list, and a miss is reported as the system's error for a file that
    // does not exist.
    const int row = m_fileList->findEntry(parts.name);
    if (row < 0)
        return platform::systemError(ENOENT);
    m_fileList->setCurrentEntry(row);
    return {};
}

void FileBrowserPanel::refuseName(const QString &text)
{
    reportBadName(NamePlace::FileDialogName, text);
    setNameText(restoreText());
    selectName(true);
}

void FileBrowserPanel::showFolderAndPattern()
{
    // Shown only, so a folder whose name is not UTF-8 shows its stray bytes escaped.
    if (m_label)
        m_label->setText(platform::shownText(folderAndPattern()));
}

QString FileBrowserPanel::folderAndPattern() const
{
    return platform::joinPath(fileFolder(), pattern());
}

// What the name box goes back to after a refused name or a navigation.
QString FileBrowserPanel::restoreText() const
{
    // The folder style goes back to all files, whatever pattern the file list has; the other
    // styles return to the current file's name.
    return m_style == Style::Folder ? platform::joinPath(fileFolder(), kAllFiles) : currentFileName();
}

void FileBrowserPanel::selectName(bool takeFocus)
{
    // With the whole text selected, the next key typed replaces it.
    m_nameBox->selectAll();
    if (takeFocus)
        m_nameBox->setFocus();
}

// Serves both the folder list's own failures and those of a drive change.
void FileBrowserPanel::reportFolderFailure(const platform::SystemError &failure)
{
    platform::showMessageBox(platform::errorSentence(failure), platform::MessageIcon::Exclamation,
                             QStringLiteral("Drive/Directory Error"));
}

QString FileBrowserPanel::driveOf(const QString &folder) const
{
    return platform::driveOf(folder, m_drives);
}

} // namespace orvell::ui
