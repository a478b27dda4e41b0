#pragma once

#include <QStringList>

#include "platform/systemerror.h"
#include "ui/dialogs/focusmarkedlist.h"

namespace orvell::ui {

/// The folder list of the file browser panel: the path from the drive's root down to the open
/// folder, then the open folder's sub-folders. Each entry is a folder's full path; one entry is
/// highlighted, and a double click or Enter opens it.
class FolderList : public FocusMarkedList {
    Q_OBJECT

public:
    FolderList(const QStringList &drives, QWidget *parent = nullptr);

    QString openFolder() const { return m_openFolder; }
    /// Opens the folder (a folder text); when it cannot be read the list stays as it was and the
    /// failure is returned. Opening the folder already open changes nothing.
    platform::SystemError setOpenFolder(const QString &folder);

    /// The full paths of the entries, top to bottom.
    QStringList entries() const;
    /// The highlighted entry's full path; empty when none is highlighted.
    QString highlightedFolder() const;

signals:
    void openFolderChanged();
    /// A folder the user opened could not be read.
    void openFailed(const platform::SystemError &error);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openHighlighted();
    void showEntries(const QStringList &subFolders);
    QStringList pathDownTo(const QString &folder) const;
    void addEntry(const QString &folder, const QString &text, int depth, bool open);

    QStringList m_drives;
    QString m_openFolder;
};

} // namespace orvell::ui
