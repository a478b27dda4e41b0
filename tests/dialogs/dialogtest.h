#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "platform/drives.h"
#include "platform/folderlisting.h"
#include "platform/messagebox.h"
#include "support/modaldriver.h"
#include "support/tempfolder.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QListWidget;

namespace orvell::test {

/// A fixture for the file dialogs: a temporary folder, the settings the dialogs use at known
/// values, message boxes recorded, and three drives: the root, a volume "DRIVEB" inside the
/// temporary folder and a volume "NOMEDIUM" whose root is missing, as a drive without a medium
/// is. The teardown fails when a window is left open.
class DialogTest : public TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The roots of the two volumes, ending with the separator.
    QString driveB() const;
    QString driveWithoutMedium() const;

    std::vector<platform::MessageRecord> m_boxes;

private:
    platform::MessageBoxHandler m_previousBoxes;
    platform::DriveLister m_previousDrives;
};

/// Shows the dialog modally, runs the steps once it is the active window and returns what exec()
/// returned. Fails when another window is modal or the dialog is still open after the steps.
int execWith(QDialog &dialog, const std::function<void()> &steps);

void clickEntry(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClickEntry(QListWidget *list, int row);
/// Replaces the box's text as a user types it, then presses Enter.
void typeAndEnter(QLineEdit *box, const QString &text);
void pressEnter(QWidget *control);
/// Picks the drive from the drive list's drop-down, as a user does.
void chooseDrive(QComboBox *drives, const QString &drive);

/// The full paths of a folder list's entries.
QStringList folderEntries(const QListWidget *folderList);
QStringList fileEntries(const QListWidget *fileList);
QList<int> marks(const QListWidget *fileList);

} // namespace orvell::test
