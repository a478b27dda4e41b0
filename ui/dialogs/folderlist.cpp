#include "folderlist.h"

#include <QKeyEvent>
#include <QStyle>

#include "platform/drives.h"
#include "platform/filenames.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "ui/dialogs/folderentrydelegate.h"

namespace orvell::ui {

namespace {

constexpr int kFolderRole = Qt::UserRole;

} // namespace

FolderList::FolderList(const QStringList &drives, QWidget *parent)
    : FocusMarkedList(parent)
    , m_drives(drives)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Deep folders are cut short rather than pushing a scroll bar into a small list; a long name
    // keeps its start and its end.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new FolderEntryDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openHighlighted);
}

platform::SystemError FolderList::setOpenFolder(const QString &folder)
{
    if (folder == m_openFolder)
        return {};
    const platform::FolderListing listing = platform::readFolder(folder);
    if (listing.error.failed())
        return listing.error;
    m_openFolder = folder;
    showEntries(listing.folders);
    emit openFolderChanged();
    return {};
}

QStringList FolderList::entries() const
{
    QStringList folders;
    for (int row = 0; row < count(); ++row)
        folders.append(item(row)->data(kFolderRole).toString());
    return folders;
}

QString FolderList::highlightedFolder() const
{
    return currentItem() ? currentItem()->data(kFolderRole).toString() : QString();
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        openHighlighted();
        return;
    }
    FocusMarkedList::keyPressEvent(event);
}

void FolderList::openHighlighted()
{
    const QString folder = highlightedFolder();
    if (folder.isEmpty())
        return;
    if (const platform::SystemError failure = setOpenFolder(folder); failure.failed())
        emit openFailed(failure);
}

void FolderList::showEntries(const QStringList &subFolders)
{
    clear();
    const QStringList path = pathDownTo(m_openFolder);
    for (int depth = 0; depth < path.size(); ++depth) {
        const QString text = depth == 0 ? path[depth] : platform::splitAtLastSeparator(path[depth]).name;
        addEntry(path[depth], text, depth, true);
    }
    for (const QString &name : subFolders)
        // A sub-folder may be a drive's root, whose folder text ends with the separator.
        addEntry(platform::folderText(platform::joinPath(m_openFolder, name), m_drives), name, path.size(),
                 false);
    setCurrentRow(path.size() - 1);
}

QStringList FolderList::pathDownTo(const QString &folder) const
{
    const QString root = platform::driveOf(folder, m_drives);
    QStringList path{root};
    QString walked = root;
    for (const QString &part : folder.mid(root.size()).split(platform::pathSeparator(), Qt::SkipEmptyParts)) {
        walked = platform::joinPath(walked, part);
        path.append(walked);
    }
    return path;
}

void FolderList::addEntry(const QString &folder, const QString &text, int depth, bool open)
{
    // The open folders' icon on the path down; the delegate indents by depth. The name is shown
    // escaped and the folder kept as the system names it.
    const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    auto *entry = new QListWidgetItem(icon, platform::shownText(text), this);
    entry->setData(kFolderRole, folder);
    entry->setData(FolderEntryDelegate::kDepthRole, depth);
}

} // namespace orvell::ui
