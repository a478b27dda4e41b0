/*
 * Puts the file dialogs on known ground and operates them through real mouse and key events. The
 * fixture swaps the process-wide message box handler and drive lister for its own and puts the
 * earlier ones back afterwards, so both must be paired in SetUp and TearDown. The free functions
 * act on single controls or read a list's state, and execWith runs such actions while a dialog's
 * exec() is blocking.
 */
#include "dialogtest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "ui/dialogs/filelist.h"
#include "ui/dialogs/folderlist.h"

namespace orvell::test {

namespace {

// The settings object outlives a test, so every value a dialog may have changed is set again here;
// a field left out would carry over into the next test.
void resetDialogSettings(const QString &folder)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles.clear();
    s.SourcePath = folder;
    s.DestPath = folder;
    s.LogPath = folder;
    s.LogName = QStringLiteral("LogFile.txt");
    s.PalettePath = folder;
    s.PaletteName = QStringLiteral("NewPal");
    s.PaletteExt = QStringLiteral(".BMP");
    s.PaletteChosen = false;
    s.PaletteFormat = 0;
    s.PaletteColors = 0;
}

QPoint centreOf(const QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

void DialogTest::SetUp()
{
    // Must come first: the lines below need the temporary folder.
    TempFolderTest::SetUp();
    createDir("DRIVEB");
    resetDialogSettings(m_dir.path());
    // The handler captures this, so it may not stay installed once the fixture is destroyed;
    // TearDown replaces it.
    m_previousBoxes =
        platform::setMessageBoxHandler([this](const platform::MessageRecord &r) { m_boxes.push_back(r); });
    const QStringList drives = {QStringLiteral("/"), driveB(), driveWithoutMedium()};
    // The list is captured by value because the lister is called long after SetUp has returned.
    m_previousDrives = platform::setDriveLister([drives] { return drives; });
}

void DialogTest::TearDown()
{
    platform::setDriveLister(m_previousDrives);
    platform::setMessageBoxHandler(m_previousBoxes);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            ADD_FAILURE() << "a window was left open: " << window->objectName().toStdString();
            window->close();
        }
    }
}

QString DialogTest::driveB() const
{
    // Joining with an empty name is what leaves the separator at the end.
    return platform::joinPath(path("DRIVEB"), {});
}

QString DialogTest::driveWithoutMedium() const
{
    return platform::joinPath(path("NOMEDIUM"), {});
}

int execWith(QDialog &dialog, const std::function<void()> &steps)
{
    // The driver checks on leaving that its one step was taken.
    const ModalDriver driver({[&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog) << "another window is modal";
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        steps();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was still open after the steps";
            // Without this, exec() would go on waiting and the test would hang instead of failing.
            dialog.reject();
        }
    }});
    return dialog.exec();
}

void clickEntry(QListWidget *list, int row, Qt::KeyboardModifiers modifiers)
{
    // An item view takes its mouse events on the viewport, and the entry's rectangle is in the
    // viewport's coordinates too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, centreOf(list, row));
}

// The events a real double click delivers: a click, then a second press that comes with the
// double click event, then its release.
void doubleClickEntry(QListWidget *list, int row)
{
    const QPoint at = centreOf(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void typeAndEnter(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    // Deletes the selected text explicitly, since an empty new text sends no keys and would leave
    // the old one in place.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void pressEnter(QWidget *control)
{
    QTest::keyClick(control, Qt::Key_Return);
}

void chooseDrive(QComboBox *drives, const QString &drive)
{
    const int index = drives->findText(drive);
    ASSERT_GE(index, 0) << "no drive " << drive.toStdString();
    drives->showPopup();
    QAbstractItemView *view = drives->view();
    // The drop-down may take a moment to appear, and a click before that would miss the entry.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    const QRect entry = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
}

QStringList folderEntries(const QListWidget *folderList)
{
    // The cast gives null for any other kind of list, so the caller has to pass a FolderList.
    return qobject_cast<const ui::FolderList *>(folderList)->entries();
}

QStringList fileEntries(const QListWidget *fileList)
{
    return qobject_cast<const ui::FileList *>(fileList)->entries();
}

QList<int> marks(const QListWidget *fileList)
{
    QList<int> rows;
    // Walking the rows gives them in ascending order, whatever order they were marked in, so tests
    // can compare with a plain list.
    for (int row = 0; row < fileList->count(); ++row) {
        if (fileList->item(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

} // namespace orvell::test
