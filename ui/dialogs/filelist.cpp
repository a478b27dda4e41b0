#include "filelist.h"

#include <QKeyEvent>

#include "platform/filenames.h"
#include "platform/folderlisting.h"
#include "platform/wildcard.h"

namespace orvell::ui {

namespace {

// An entry shows its name escaped and keeps the name itself, bytes that are not UTF-8 included.
constexpr int kNameRole = Qt::UserRole;

} // namespace

FileList::FileList(Marks marks, QWidget *parent)
    : FocusMarkedList(parent)
{
    setSelectionMode(marks == Marks::Extended ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::MultiSelection);
    connect(this, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { emit entryClicked(index.row()); });
    connect(this, &QListWidget::itemDoubleClicked, this, &FileList::entryActivated);
    connect(this, &QListWidget::currentItemChanged, this, &FileList::tintCurrentEntry);
}

platform::SystemError FileList::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return {};
    const platform::FolderListing listing = platform::readFolder(folder);
    if (listing.error.failed())
        return listing.error;
    m_folder = folder;
    showFiles(listing.files);
    emit folderChanged();
    return {};
}

void FileList::setPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    // A folder that has gone away since it was listed shows no files.
    showFiles(m_folder.isEmpty() ? QStringList() : platform::readFolder(m_folder).files);
    emit patternChanged();
}

QStringList FileList::entries() const
{
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names.append(item(row)->data(kNameRole).toString());
    return names;
}

QString FileList::currentFileName() const
{
    return currentItem() ? currentItem()->data(kNameRole).toString() : QString();
}

void FileList::setCurrentEntry(int row)
{
    setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

int FileList::findEntry(const QString &name) const
{
    const QStringList names = entries();
    const qsizetype exact = names.indexOf(name);
    if (exact >= 0)
        return int(exact);
    for (int row = 0; row < names.size(); ++row) {
        if (names[row].compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QList<int> FileList::markedEntries() const
{
    QList<int> rows;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

void FileList::mark(int row)
{
    item(row)->setSelected(true);
}

void FileList::markAll()
{
    for (int row = 0; row < count(); ++row)
        mark(row);
}

// A pale shade of the marks' colour, so the current entry is seen apart from the marked ones.
void FileList::tintCurrentEntry(QListWidgetItem *current, QListWidgetItem *previous) const
{
    constexpr int kTintAlpha = 70;
    if (previous)
        previous->setBackground(QBrush());
    if (current) {
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlpha(kTintAlpha);
        current->setBackground(tint);
    }
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit entryActivated();
        return;
    }
    // Keys that move the current entry or change a mark count as a click on the entry.
    const int currentBefore = currentRow();
    const QList<int> marksBefore = markedEntries();
    FocusMarkedList::keyPressEvent(event);
    if (currentRow() >= 0 && (currentRow() != currentBefore || markedEntries() != marksBefore))
        emit entryClicked(currentRow());
}

bool FileList::showsFocusMark() const
{
    return hasFocus() || currentItem();
}

void FileList::focusInEvent(QFocusEvent *event)
{
    const bool hadCurrent = currentIndex().isValid();
    FocusMarkedList::focusInEvent(event);
    // Qt makes the first entry current when the list gains the focus; here only the user chooses
    // the current entry.
    if (!hadCurrent)
        selectionModel()->clearCurrentIndex();
}

void FileList::showFiles(const QStringList &files)
{
    clear();
    for (const QString &name : files) {
        if (!platform::matchesWildcard(name, m_pattern))
            continue;
        auto *entry = new QListWidgetItem(platform::shownText(name), this);
        entry->setData(kNameRole, name);
    }
}

} // namespace orvell::ui
