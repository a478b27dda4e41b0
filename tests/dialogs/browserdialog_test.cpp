/*
 * Runs one set of checks over five file dialogs that share the base BrowserDialog, driven by a
 * table that holds a factory and the expected look and tab order of each. Most tests loop over the
 * table and build a fresh dialog per row; those that need it running open it with start() and act
 * on it inside test::execWith, whose steps must close it again. Two tests use FileOpen alone, for
 * a typed name and for a start folder that is gone. The batch settings are shared by the whole
 * process, so the fixture resets them before each test.
 */
#include "ui/dialogs/browserdialog.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "settings/batchsettings.h"
#include "support/focusmark.h"
#include "ui/dialogs/fileopen.h"
#include "ui/dialogs/filesave.h"
#include "ui/dialogs/logsave.h"
#include "ui/dialogs/paletteopen.h"
#include "ui/dialogs/palettesave.h"
#include "ui/dialogs/windowlook.h"

namespace orvell::ui {
namespace {

// One dialog and what it must look like. tabOrder serves twice: as the expected focus chain from
// Drive1 on, and as the test for whether a dialog has a certain button at all.
struct DialogCase {
    const char *name;
    // A factory and not a finished dialog, because the table is initialised before main(), when no
    // QApplication exists and no widget may be built.
    std::function<std::unique_ptr<BrowserDialog>()> make;
    QString caption;
    QColor colour;
    QSize clientArea;
    bool hasLabel;
    bool greenOk;
    QStringList tabOrder;
};

// Gives the constructors of different dialog types one signature. The unique_ptr to Dialog
// converts to one to BrowserDialog, so Dialog has to derive from it.
template <typename Dialog> std::function<std::unique_ptr<BrowserDialog>()> maker()
{
    return [] { return std::make_unique<Dialog>(); };
}

// The order shared by four of the dialogs, two of which append controls of their own. FileSave
// spells out another one, with Command2 before Text1. This list has to stay above kDialogs: both
// are initialised at run time, in the order of their definitions.
const QStringList kPanelTabOrder = {"Drive1", "Dir1", "File1", "Text1", "Command1", "Command2"};

const DialogCase kDialogs[] = {
    {"FileOpen",
     maker<FileOpen>(),
     "Select Source File(s):",
     QColor(192, 255, 192),
     {305, 264},
     true,
     true,
     kPanelTabOrder + QStringList{"Command3"}},
    {"FileSave",
     maker<FileSave>(),
     "Select Destination Path:",
     QColor(255, 192, 192),
     {303, 206},
     false,
     false,
     {"Drive1", "Dir1", "File1", "Command2", "Text1", "Command1"}},
    {"PaletteOpen",
     maker<PaletteOpen>(),
     "Load Palette:",
     QColor(192, 255, 255),
     {305, 264},
     true,
     true,
     kPanelTabOrder},
    {"PaletteSave",
     maker<PaletteSave>(),
     "Save Palette As:",
     QColor(255, 192, 255),
     {304, 259},
     true,
     true,
     kPanelTabOrder +
         QStringList{"PalFmtOption1", "PalFmtOption2", "PalFmtOption3", "ColorSelect", "PalFmtOption4"}},
    {"LogSave",
     maker<LogSave>(),
     "Save Log File As:",
     QColor(255, 224, 192),
     {302, 259},
     true,
     true,
     kPanelTabOrder},
};

// The settings any dialog writes, to see that a dialog closed through its frame writes none.
QStringList settingsSnapshot()
{
    // Everything goes into one flat list, so a single comparison covers all the fields and a
    // failure prints both states. The source files come first because their number varies; the
    // nine values after them are present in every snapshot.
    const settings::BatchSettings &s = settings::batchSettings();
    return QStringList(s.SourceFiles) + QStringList{s.DestPath,
                                                    s.PalettePath,
                                                    s.PaletteName,
                                                    s.PaletteExt,
                                                    QString::number(s.PaletteChosen),
                                                    QString::number(s.PaletteFormat),
                                                    QString::number(s.PaletteColors),
                                                    s.LogPath,
                                                    s.LogName};
}

// Follows Qt's focus chain from first until length names are collected. The chain is a ring, so a
// length above the number of tab stops repeats names: seven names from a ring of six stops end
// with the first one again. At least one widget in the ring must accept Tab, or the loop does not
// end.
QStringList tabChain(QWidget *first, int length)
{
    QStringList names;
    for (QWidget *w = first; names.size() < length; w = w->nextInFocusChain()) {
        // The chain also holds widgets that Tab skips, such as labels. TabFocus is one bit of the
        // policy, so controls with StrongFocus or WheelFocus count as well.
        if (w->focusPolicy() & Qt::TabFocus)
            names.append(w->objectName());
    }
    return names;
}

class BrowserDialogTest : public test::DialogTest {};

// The dialogs are never shown here, so size, position, colours and tab order must be settled once
// the constructor has returned.
TEST_F(BrowserDialogTest, EachDialogIsAFixedWindowOfItsOwnCentredOnTheScreen)
{
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BrowserDialog> dialog = c.make();
        EXPECT_EQ(dialog->objectName(), c.name);
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(dialog->palette().color(QPalette::Window), c.colour);
        EXPECT_EQ(dialog->size(), c.clientArea) << "the given size is the client area";
        EXPECT_EQ(dialog->minimumSize(), c.clientArea);
        EXPECT_EQ(dialog->maximumSize(), c.clientArea) << "a fixed dialog frame";
        const QRect screen = dialog->screen()->geometry();
        // Integer division rounds an odd remainder down: on a screen of 800 by 600, the 305 by 264
        // of FileOpen would give (247, 168).
        EXPECT_EQ(dialog->pos(), QPoint((screen.width() - c.clientArea.width()) / 2,
                                        (screen.height() - c.clientArea.height()) / 2));
        EXPECT_EQ(dialog->font().family(), "DejaVu Sans");
        EXPECT_EQ(dialog->findChild<QLabel *>("Label1") != nullptr, c.hasLabel);
        const auto *ok = test::childOf<QPushButton>(dialog.get(), "Command1");
        EXPECT_EQ(ok->text(), "OK");
        // Compares two truth values, so the row with greenOk false also fails if its OK turns
        // green.
        EXPECT_EQ(ok->palette().color(QPalette::Button) == QColor(0, 192, 0), c.greenOk);
        EXPECT_EQ(test::childOf<QPushButton>(dialog.get(), "Command2")->text(), "Cancel");
        EXPECT_EQ(test::childOf<QListWidget>(dialog.get(), "File1")->palette().color(QPalette::Base),
                  QColor(Qt::white));
        EXPECT_EQ(tabChain(test::childOf<QComboBox>(dialog.get(), "Drive1"), int(c.tabOrder.size())),
                  c.tabOrder);
    }
}

TEST_F(BrowserDialogTest, EveryCaptionFitsItsControl)
{
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BrowserDialog> dialog = c.make();
        EXPECT_LE(captionFitScale(dialog.get()), 1.0);
    }
}

TEST_F(BrowserDialogTest, OnTheScreenTheListsShowTheFolderAndTheDriveListHasTheFocus)
{
    createFile("A.BMP");
    createFile("B.TIF");
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BrowserDialog> dialog = c.make();
        dialog->start("*.*", "*.*", m_dir.path());
        // The checks run inside execWith because a focus widget exists only while a window of the
        // application is active, and execWith waits for that before it runs the steps.
        test::execWith(*dialog, [&] {
            EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<QComboBox *>("Drive1"));
            EXPECT_EQ(test::childOf<QComboBox>(dialog.get(), "Drive1")->currentText(), "/");
            // The fixture creates DRIVEB inside the temporary folder, and this test adds files
            // only, so it is the one sub-folder and comes last.
            EXPECT_EQ(test::folderEntries(test::childOf<QListWidget>(dialog.get(), "Dir1")).last(), driveB())
                << "a sub-folder that is a drive's root";
            EXPECT_EQ(test::fileEntries(test::childOf<QListWidget>(dialog.get(), "File1")),
                      QStringList({"A.BMP", "B.TIF"}));
            EXPECT_EQ(test::childOf<QLineEdit>(dialog.get(), "Text1")->text(), "*.*");
            if (auto *label = dialog->findChild<QLabel *>("Label1")) {
                EXPECT_EQ(label->text(), path("*.*"));
            }
            // Closing is the duty of the steps: execWith reports a failure for a dialog that is
            // still visible after them.
            dialog->close();
        });
    }
}

TEST_F(BrowserDialogTest, ReturnOrKeypadEnterPressesTheFocusedButton)
{
    createFile("A.BMP");
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const DialogCase &c : kDialogs) {
        for (const char *button : {"Command1", "Command2", "Command3"}) {
            // Command3 is in the tab order of FileOpen only. That leaves eleven pairs of dialog
            // and button, each run with both keys.
            if (!c.tabOrder.contains(button))
                continue;
            for (const auto &k : keys) {
                SCOPED_TRACE(testing::Message() << c.name << " " << button << " " << k.name);
                const std::unique_ptr<BrowserDialog> dialog = c.make();
                dialog->start("A.BMP", "*.*", m_dir.path());
                auto *pushButton = test::childOf<QPushButton>(dialog.get(), button);
                // Created before the dialog runs and read after exec() has returned, so a key
                // press that were handled twice would show up as a count of 2.
                QSignalSpy clicks(pushButton, &QPushButton::clicked);
                test::execWith(*dialog, [&] {
                    pushButton->setFocus(Qt::TabFocusReason);
                    // The key goes to whatever has the focus, not straight to the button, so the
                    // test also fails if the button did not accept the focus.
                    QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
                    // Each dialog's own OK may leave it open, for instance to ask for a choice.
                    if (dialog->isVisible())
                        dialog->close();
                });
                EXPECT_EQ(clicks.count(), 1);
            }
        }
    }
}

TEST_F(BrowserDialogTest, EveryTabStopShowsWhereTheFocusIs)
{
    createFile("A.BMP");
    createFile("B.BMP");
    // The marks Qt's style draws are tinted; these controls carry a dark dotted mark of their own,
    // plain on the green of OK too.
    const QStringList darkMarks{"Dir1", "File1", "Command1", "Command2", "Command3"};
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BrowserDialog> dialog = c.make();
        dialog->start("*.*", "*.*", m_dir.path());
        test::execWith(*dialog, [&] {
            // Each control Tab reaches, once with the focus and once after Tab has taken it on.
            QWidget *first = test::childOf<QWidget>(dialog.get(), "Drive1");
            // The reason matters: some Qt styles draw a focus mark only when the focus arrived by
            // keyboard.
            first->setFocus(Qt::TabFocusReason);
            QStringList reached;
            // The length of the tab order bounds the loop, so a Tab that fails to move the focus
            // cannot keep it running; coming back to the first control ends it earlier.
            for (QWidget *focused = first; reached.size() < c.tabOrder.size();) {
                const QString name = focused->objectName();
                SCOPED_TRACE(name.toStdString());
                reached << name;
                const QImage withFocus = test::shotOf(focused);
                QTest::keyClick(focused, Qt::Key_Tab);
                // The same control as in the first shot, now that Tab has moved on, so the
                // difference between the two images comes from losing the focus.
                const QImage without = test::shotOf(focused);
                EXPECT_NE(withFocus, without) << "the focus shows";
                if (darkMarks.contains(name)) {
                    EXPECT_GE(test::newDarkPixels(without, withFocus), 20);
                }
                focused = QApplication::focusWidget();
                if (focused == first)
                    break;
            }
            // The loop may return to Drive1 before it has met every name in the tab order, so
            // these two checks make sure it got as far as the file list and OK.
            EXPECT_TRUE(reached.contains("Command1"));
            EXPECT_TRUE(reached.contains("File1"));
            dialog->close();
        });
    }
}

TEST_F(BrowserDialogTest, AnEntryATypedNameMakesCurrentStandsOutWhileTheNameBoxKeepsTheFocus)
{
    createFile("A.BMP");
    createFile("B.BMP");
    createFile("C.BMP");
    FileOpen dialog;
    dialog.start("*.*", "*.*", m_dir.path());
    test::execWith(dialog, [&] {
        auto *files = test::childOf<QListWidget>(&dialog, "File1");
        auto *name = test::childOf<QLineEdit>(&dialog, "Text1");
        test::typeAndEnter(name, "B.BMP");
        // A failed ASSERT leaves only the lambda. The dialog is then still open, and execWith
        // rejects it so that exec() can return.
        ASSERT_EQ(files->currentRow(), 1);
        EXPECT_TRUE(name->hasFocus());
        EXPECT_TRUE(test::marks(files).isEmpty()) << "current, not marked";
        const QImage shot = test::shotOf(files);
        // Entry rectangles are relative to the viewport while the shot covers the whole list, so
        // the viewport's position has to be added.
        const QPoint offset = files->viewport()->pos();
        // Right of the names, where an entry shows only its ground.
        const auto ground = [&](int row) {
            const QRect entry = files->visualItemRect(files->item(row));
            return QColor(shot.pixel(offset + QPoint(entry.right() - 8, entry.center().y())));
        };
        // The neighbours above and below serve as controls: they stay white, so the different
        // ground of row 1 belongs to the current entry and not to the list.
        EXPECT_EQ(ground(0), QColor(Qt::white));
        EXPECT_NE(ground(1), QColor(Qt::white));
        EXPECT_EQ(ground(2), QColor(Qt::white));
        dialog.close();
    });
}

TEST_F(BrowserDialogTest, ClosingThroughTheFrameWritesNothing)
{
    createFile("A.BMP");
    // Both values differ from what the fixture sets, an empty list and false, so a dialog that
    // clears or resets them is noticed too.
    settings::batchSettings().SourceFiles = QStringList{"/earlier/pick.bmp"};
    settings::batchSettings().PaletteChosen = true;
    for (const DialogCase &c : kDialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BrowserDialog> dialog = c.make();
        dialog->start("*.*", "*.*", driveB());
        // Taken after start(), so only what is written while the dialog runs and closes counts.
        const QStringList before = settingsSnapshot();
        const int result = test::execWith(*dialog, [&] {
            QListWidget *folders = test::childOf<QListWidget>(dialog.get(), "Dir1");
            test::clickEntry(folders, 0);
            test::pressEnter(folders);
            test::clickEntry(test::childOf<QListWidget>(dialog.get(), "File1"), 0);
            dialog->close();
        });
        // QDialog turns close() into a rejection, which is the result exec() hands back.
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(settingsSnapshot(), before);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(BrowserDialogTest, AFolderThatCannotBeReadGivesWayToTheNearestOneAbove)
{
    createDir("pics");
    // Only pics exists, so the dialog has to climb past both deeper and gone. The path is set
    // before the dialog is built and start() is not called: the folder comes from the settings.
    settings::batchSettings().SourcePath = path("pics/gone/deeper/");
    FileOpen dialog;
    test::execWith(dialog, [&] {
        EXPECT_EQ(test::childOf<QListWidget>(&dialog, "File1")->count(), 0);
        EXPECT_EQ(test::childOf<QLabel>(&dialog, "Label1")->text(), path("pics/*.*"));
        dialog.close();
    });
    // The fallback is silent, unlike a folder that fails when the user opens it.
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
} // namespace orvell::ui
