#pragma once

#include <span>
#include <utility>

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include "ui/dialogs/dialogcontrol.h"
#include "ui/dialogs/filelist.h"

class QComboBox;
class QPushButton;

namespace orvell::platform {
struct SplitPath;
struct SystemError;
} // namespace orvell::platform

namespace orvell::ui {

class FolderList;
class NameBox;
class PathLabel;

/// The drive list, folder list, file list, name box, OK and Cancel that the five file dialogs
/// share, kept in step with each other.
///
/// The panel lies over the whole client area of its dialog and places its controls where the
/// dialog's table puts them (`Drive1`, `Dir1`, `File1`, `Text1`, `Label1` when the table has it,
/// `Command1`, `Command2`). The style decides how the name box and `Label1` follow the lists.
class FileBrowserPanel : public QWidget {
    Q_OBJECT

public:
    enum class Style {
        Browse, ///< the name box shows the current file name, Enter navigates
        Folder, ///< the name box shows the folder and pattern, Enter navigates
        Save,   ///< the name box keeps the typed name, Enter accepts
    };

    FileBrowserPanel(Style style, FileList::Marks marks, std::span<const DialogControl> controls,
                     QWidget *window);

    /// True for the rows of a dialog's table that the panel makes itself.
    static bool makesControl(const DialogControl &row);

    /// Puts the panel's controls at their places, the whole window enlarged by scale.
    void placeControls(double scale);
    /// Chains the Tab key through the panel's controls and the dialog's own by tab index, and
    /// returns the control that comes first, the one to have the focus when the dialog opens.
    QWidget *orderTabs(const QMap<int, QWidget *> &dialogControls);

    /// Opens the folder in the folder list, which the file list and drive list follow; a folder
    /// that cannot be read gives way to the nearest one above it that can.
    void openAt(const QString &folder);
    /// Gives the file list its pattern, which runs the pattern reaction when it changes.
    void setPattern(const QString &pattern);
    /// Puts the text into the name box.
    void setNameText(const QString &text);

    /// The folder list's open folder, as a folder text.
    QString openFolder() const;
    /// The file list's folder, as a folder text.
    QString fileFolder() const;
    /// The file list's pattern.
    QString pattern() const;
    /// The name box's text as it stands.
    QString nameText() const;
    /// The folder (ending with the separator) and the file name that the name box's text names:
    /// a full path as it is, any other text in the folder list's open folder.
    platform::SplitPath chosenFile() const;
    /// The file names the file list shows, top to bottom.
    QStringList entries() const;
    /// The row of the file list's current entry; -1 when there is none.
    int currentEntry() const;
    /// The current entry's file name; empty when there is none.
    QString currentFileName() const;
    /// The rows of the file list that carry a selection mark, top to bottom.
    QList<int> markedEntries() const;
    /// Gives every entry of the file list a selection mark.
    void markAllEntries();

signals:
    /// The dialog's OK action is asked for: OK, a double click on a file, Enter in the file list,
    /// or Enter in the name box where the style takes it as OK.
    void okRequested();
    void cancelRequested();

private:
    void makeControls(FileList::Marks marks);
    QWidget *makeControl(const DialogControl &row, FileList::Marks marks);
    void connectReactions();

    void driveChosen(int index);
    void openFolderChanged();
    void fileFolderChanged();
    void patternChanged();
    void entryClicked(int row);
    void nameEntered();

    void synchronise();
    void navigate(const QString &text);
    void acceptName(const QString &text);
    platform::SystemError applyFileSpecification(const QString &text);
    void refuseName(const QString &text);
    void showFolderAndPattern();
    QString folderAndPattern() const;
    QString restoreText() const;
    void selectName(bool takeFocus);
    void reportFolderFailure(const platform::SystemError &failure);
    QString driveOf(const QString &folder) const;

    Style m_style;
    std::span<const DialogControl> m_rows;
    QList<std::pair<const DialogControl *, QWidget *>> m_placed;
    QStringList m_drives;
    QComboBox *m_driveList = nullptr;
    FolderList *m_folderList = nullptr;
    FileList *m_fileList = nullptr;
    NameBox *m_nameBox = nullptr;
    PathLabel *m_label = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orvell::ui
