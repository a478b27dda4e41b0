#pragma once

#include <QList>

#include "platform/systemerror.h"
#include "ui/dialogs/focusmarkedlist.h"

namespace orvell::ui {

/// The file list of the file browser panel: the files of its folder that match its pattern, one
/// current entry or none, and selection marks on entries. The current entry stands out also
/// while the focus is elsewhere, as when a name typed into the name box made it current.
class FileList : public FocusMarkedList {
    Q_OBJECT

public:
    /// How clicks mark entries: extended (a click marks one alone, Shift extends, Ctrl toggles) or
    /// simple (each click toggles).
    enum class Marks { Extended, Simple };

    explicit FileList(Marks marks, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    QString pattern() const { return m_pattern; }
    /// Lists the folder (a folder text); when it cannot be read the list stays as it was and the
    /// failure is returned. Either change runs the list's reaction, unless the value stays as it was.
    platform::SystemError setFolder(const QString &folder);
    void setPattern(const QString &pattern);

    QStringList entries() const;
    /// The row of the current entry; -1 when there is none.
    int currentEntry() const { return currentRow(); }
    /// The current entry's file name; empty when there is none.
    QString currentFileName() const;
    /// Makes the row the current entry, leaving the marks as they are.
    void setCurrentEntry(int row);
    /// The row of an entry of that name, the same case first; -1 when there is none.
    int findEntry(const QString &name) const;

    /// The marked rows, top to bottom.
    QList<int> markedEntries() const;
    void mark(int row);
    void markAll();

signals:
    void folderChanged();
    void patternChanged();
    /// The user made an entry current, or changed its mark, with the mouse or the keys.
    void entryClicked(int row);
    /// A double click on an entry, or Enter.
    void entryActivated();

protected:
    bool showsFocusMark() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void showFiles(const QStringList &files);
    void tintCurrentEntry(QListWidgetItem *current, QListWidgetItem *previous) const;

    QString m_folder;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace orvell::ui
