/*
 * Operates a FileBrowserPanel outside any dialog and checks how its drive list, folder list, file
 * list, name box and label follow one another. PanelWindow hosts the panel and finds its controls;
 * a test opens a folder with openAt(), sends clicks, keys or typed names, and compares the
 * resulting state. Longer sequences are tables of Step that run in order on one window, so each
 * expected state builds on the steps before it. Errors do not appear on screen but arrive as
 * records in the fixture's m_boxes.
 */
#include "ui/dialogs/filebrowserpanel.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "platform/paths.h"
#include "ui/dialogs/pathlabel.h"

namespace orvell::ui {
namespace {

using Kind = DialogControl::Kind;
using Style = FileBrowserPanel::Style;
using Marks = FileList::Marks;

// The last number of a row is its place in the tab order, which differs from the order of the
// table: File1 has 2, the label 3 and Text1 4, and as a label takes no focus, Tab leads from File1
// to Text1. The rectangles are not in pixels, for a width of 4395 has to fit into a window 302
// pixels wide.
const DialogControl kRows[] = {
    {"Text1", Kind::NameBox, "", nullptr, {60, 60, 4395, 330}, 4},
    {"Label1", Kind::Label, "", nullptr, {60, 420, 4395, 195}, 3},
    {"Dir1", Kind::FolderList, "", nullptr, {60, 660, 2115, 2055}, 1},
    {"File1", Kind::FileList, "", nullptr, {2280, 660, 2175, 3150}, 2},
    {"Drive1", Kind::DriveList, "", nullptr, {60, 2880, 2115, 315}, 0},
    {"Command1", Kind::CommandButton, "OK", nullptr, {60, 3360, 975, 435}, 5},
    {"Command2", Kind::CommandButton, "Cancel", nullptr, {1200, 3360, 975, 435}, 6},
};

// The panel alone in a window of its own, its controls at hand as a user sees them.
struct PanelWindow {
    PanelWindow(Style style, Marks marks)
    {
        window.setObjectName(QStringLiteral("PanelWindow"));
        window.setFont(windowFont());
        window.resize(302, 259);
        // The window becomes the parent and deletes the panel, so the raw pointers below stay
        // valid as long as the window does and must not be deleted.
        panel = new FileBrowserPanel(style, marks, kRows, &window);
        panel->setGeometry(window.rect());
        panel->placeControls(1.0);
        panel->orderTabs({});
        text1 = test::childOf<QLineEdit>(&window, "Text1");
        label1 = test::childOf<QLabel>(&window, "Label1");
        dir1 = test::childOf<QListWidget>(&window, "Dir1");
        file1 = test::childOf<QListWidget>(&window, "File1");
        drive1 = test::childOf<QComboBox>(&window, "Drive1");
        // Counts from construction on, so the expected numbers in the step tables are running
        // totals.
        ok = std::make_unique<QSignalSpy>(panel, &FileBrowserPanel::okRequested);
    }

    // Kept apart from the constructor so that a test can open a folder first, or check the texts
    // without showing a window at all. Waiting for the exposure keeps events from being sent to a
    // window that is not yet on the screen.
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Declared first and so destroyed last: the spy is gone before the window takes the panel with
    // it.
    QWidget window;
    FileBrowserPanel *panel = nullptr;
    QLineEdit *text1 = nullptr;
    QLabel *label1 = nullptr;
    QListWidget *dir1 = nullptr;
    QListWidget *file1 = nullptr;
    QComboBox *drive1 = nullptr;
    std::unique_ptr<QSignalSpy> ok;
};

// One user action and what the file list and name box show after it.
struct Step {
    const char *name;
    std::function<void(PanelWindow &)> act;
    // The row of the current entry, or -1 for none. It is independent of the marks: an entry can
    // be current without being marked, and the other way round.
    int current;
    // The marked rows in ascending order, as test::marks returns them.
    QList<int> marks;
    QString nameBox; ///< "{folder}" stands for the temporary folder
    // All requests since the window was built, not those this step adds; a step that asks for
    // nothing repeats the number before it.
    int okRequests = 0;
};

class FileBrowserPanelTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Listed without regard to case, these take rows 0 to 3 in the order given here, which the
        // row numbers in the tests rely on.
        for (const char *name : {"A.BMP", "B.BMP", "c.tif", "D.TXT"})
            createFile(name);
        createDir("empty");
        createDir("pics");
        createFile("pics/P1.BMP");
        createDir("DRIVEB/DCIM");
        // The root of the drive and its folder DCIM differ in content, so the file list tells
        // which of the two is open.
        createFile("DRIVEB/ROOT.BMP");
    }

    QString folder(const QString &name = {}) const { return name.isEmpty() ? m_dir.path() : path(name); }

    // The checks do not stop at a failure, so one wrong step can make later ones fail as well; the
    // first step reported is the one to look at.
    void runSteps(PanelWindow &w, std::span<const Step> steps)
    {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            step.act(w);
            EXPECT_EQ(w.panel->currentEntry(), step.current);
            EXPECT_EQ(test::marks(w.file1), step.marks);
            EXPECT_EQ(w.text1->text(), QString(step.nameBox).replace("{folder}", folder()));
            EXPECT_EQ(w.ok->count(), step.okRequests);
        }
    }
};

// Like the two helpers below, returns an action instead of performing it, because a table is
// written before any of its steps run. The arguments are captured by value, since the action
// outlives this call.
std::function<void(PanelWindow &)> click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=](PanelWindow &w) { test::clickEntry(w.file1, row, modifiers); };
}

std::function<void(PanelWindow &)> key(Qt::Key key)
{
    // Sent to the file list itself, whichever control has the focus at that moment.
    return [=](PanelWindow &w) { QTest::keyClick(w.file1, key); };
}

std::function<void(PanelWindow &)> typed(const QString &text)
{
    return [=](PanelWindow &w) { test::typeAndEnter(w.text1, text); };
}

TEST_F(FileBrowserPanelTest, BrowseStyleWithExtendedMarks)
{
    PanelWindow w(Style::Browse, Marks::Extended);
    w.panel->openAt(folder());
    w.show();
    // A typed name asks for OK only if it is exactly the current entry's name. After "*.BMP" no
    // entry is current, so "b.bmp" merely makes row 1 current, unmarked, and the total stays at 2;
    // it also shows that the name box takes over the file's own spelling. Typing "B.BMP" then
    // matches, marks the row and raises the total to 3.
    const Step steps[] = {
        {"opened: no current entry, the pattern in the name box", [](PanelWindow &) {}, -1, {}, "*.*"},
        {"a click marks the entry alone", click(1), 1, {1}, "B.BMP"},
        {"Shift extends the marks", click(3, Qt::ShiftModifier), 3, {1, 2, 3}, "D.TXT"},
        {"Ctrl toggles one mark", click(2, Qt::ControlModifier), 2, {1, 3}, "c.tif"},
        {"a key moves the current entry like a click", key(Qt::Key_Up), 1, {1}, "B.BMP"},
        {"a plain click marks one alone again", click(0), 0, {0}, "A.BMP"},
        {"Enter in the list asks for OK", key(Qt::Key_Return), 0, {0}, "A.BMP", 1},
        {"the exact name of the current entry marks it and asks for OK", typed("A.BMP"), 0, {0}, "A.BMP", 2},
        {"a pattern narrows the list; no entry is current", typed("*.BMP"), -1, {}, "", 2},
        {"a file's name makes it current", typed("b.bmp"), 1, {}, "B.BMP", 2},
        {"then its exact name marks it and asks for OK", typed("B.BMP"), 1, {1}, "B.BMP", 3},
    };
    runSteps(w, steps);
    EXPECT_EQ(test::fileEntries(w.file1), QStringList({"A.BMP", "B.BMP"}));
    EXPECT_EQ(w.label1->text(), folder() + "/*.BMP");
}

TEST_F(FileBrowserPanelTest, SaveStyleWithSimpleMarks)
{
    PanelWindow w(Style::Save, Marks::Simple);
    w.panel->openAt(folder());
    w.panel->setNameText("LogFile.txt");
    w.show();
    // No file is called RUN1.LOG, yet in this style the name leads to an OK request and leaves
    // entry and marks alone; in the browse style an unknown name is reported as an error. For the
    // double click, row 1 is marked by the first press and unmarked by the second, so the marks
    // are still rows 0 and 2.
    const Step steps[] = {
        {"opened: the name box keeps its name", [](PanelWindow &) {}, -1, {}, "LogFile.txt"},
        {"a click toggles a mark on", click(0), 0, {0}, "A.BMP"},
        {"another click adds a mark", click(2), 2, {0, 2}, "c.tif"},
        {"a second click toggles the mark off, the entry stays current", click(2), 2, {0}, "c.tif"},
        {"Space toggles the current entry's mark", key(Qt::Key_Space), 2, {0, 2}, "c.tif"},
        {"a typed name goes to OK as it is", typed("RUN1.LOG"), 2, {0, 2}, "RUN1.LOG", 1},
        {"a double click asks for OK; its two presses toggle the mark twice",
         [](PanelWindow &w) { test::doubleClickEntry(w.file1, 1); },
         1,
         {0, 2},
         "B.BMP",
         2},
    };
    runSteps(w, steps);
}

TEST_F(FileBrowserPanelTest, FolderStyleShowsTheFolderInTheNameBox)
{
    PanelWindow w(Style::Folder, Marks::Extended);
    w.panel->openAt(folder());
    w.show();
    // In this style the name box does not tell which files are listed: it reads "*.*" although
    // "*.TXT" has narrowed the list. The check after the steps finds D.TXT alone, so the refused
    // name has not widened the list again.
    const Step steps[] = {
        {"opened: the folder joined with the pattern", [](PanelWindow &) {}, -1, {}, "{folder}/*.*"},
        {"a click puts the folder, not the file, into the name box", click(1), 1, {1}, "{folder}"},
        {"a pattern shows the folder joined with it", typed("*.TXT"), -1, {}, "{folder}/*.*"},
        {"a refused name gives back the folder and every file", typed("MY PIC.BMP"), -1, {}, "{folder}/*.*"},
    };
    runSteps(w, steps);
    EXPECT_EQ(test::fileEntries(w.file1), QStringList({"D.TXT"}));
}

TEST_F(FileBrowserPanelTest, LabelAndNameBoxJoinFolderAndPatternWithOneSeparator)
{
    const struct {
        const char *name;
        Style style;
        QString folder;
        QString label;
        QString nameBox;
    } cases[] = {
        {"browse, a folder with files", Style::Browse, folder(), folder() + "/*.*", "*.*"},
        {"browse, a folder without files", Style::Browse, folder("empty"), folder("empty") + "/*.*", "*.*"},
        {"browse, a drive root", Style::Browse, driveB(), driveB() + "*.*", "*.*"},
        {"folder style, a folder with files", Style::Folder, folder(), "", folder() + "/*.*"},
        {"folder style, a folder without files", Style::Folder, folder("empty"), "",
         folder("empty") + "/*.*"},
        {"folder style, a drive root", Style::Folder, driveB(), "", driveB() + "*.*"},
        {"save style keeps the name box", Style::Save, driveB(), driveB() + "*.*", "NewPal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow w(c.style, Marks::Simple);
        // Set before the folder is opened, so the name box shows whether opening overwrites it:
        // the browse and folder styles do, the save style leaves "NewPal".
        w.panel->setNameText("NewPal");
        w.panel->openAt(c.folder);
        EXPECT_EQ(w.label1->text(), c.label);
        EXPECT_EQ(w.text1->text(), c.nameBox);
        // DRIVEB lies inside the tree of the root drive as well, but its own root has to select
        // the volume and not "/".
        EXPECT_EQ(w.drive1->currentText(), c.folder == driveB() ? driveB() : "/");
    }
}

TEST_F(FileBrowserPanelTest, TheFolderListShowsThePathDownAndTheSubFolders)
{
    PanelWindow w(Style::Browse, Marks::Simple);
    // The separator at the end is dropped: the panel reports the open folder without it. The
    // folder list starts at the root of the volume, so the folders above DRIVEB do not appear.
    w.panel->openAt(driveB() + "DCIM/");
    EXPECT_EQ(w.panel->openFolder(), driveB() + "DCIM");
    EXPECT_EQ(test::folderEntries(w.dir1), QStringList({driveB(), driveB() + "DCIM"}));

    w.panel->openAt(folder());
    const QStringList entries = test::folderEntries(w.dir1);
    // How many folders lie above the temporary one depends on the machine, so only the first and
    // the last four entries are compared. Five is the least that holds "/" and those four.
    ASSERT_GE(entries.size(), 5);
    EXPECT_EQ(entries.first(), "/");
    EXPECT_EQ(entries.mid(entries.size() - 4),
              QStringList({folder(), driveB(), folder("empty"), folder("pics")}))
        << "the open folder, then its sub-folders sorted without regard to case";
    EXPECT_EQ(w.dir1->currentRow(), entries.indexOf(folder())) << "the open folder is highlighted";
}

// How many pixel columns of the entry hold something dark: its icon's outline and its text.
int darkColumns(const QImage &shot, const QRect &entry)
{
    // A column counts once, however many dark pixels it has, which is why the inner loop stops at
    // the first. The entry must lie within the image, as pixels outside it cannot be read.
    int columns = 0;
    for (int x = entry.left(); x <= entry.right(); ++x) {
        for (int y = entry.top(); y <= entry.bottom(); ++y) {
            if (qGray(shot.pixel(x, y)) < 80) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The dark columns of the name written alone on white in the list's font.
int darkColumnsOfName(const QListWidget &list, const QString &name, int height)
{
    // Gives the yardstick for a name that is not cut. The four extra pixels leave room for glyphs
    // that reach beyond their advance width.
    QImage alone(list.fontMetrics().horizontalAdvance(name) + 4, height, QImage::Format_RGB32);
    // A new QImage has undefined content, which could otherwise be counted as dark.
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(list.font());
    painter.setPen(Qt::black);
    painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.end();
    return darkColumns(alone, alone.rect());
}

TEST_F(FileBrowserPanelTest, DeepFoldersKeepTheirNamesReadableAndTheLabelItsEnd)
{
    QString deep;
    for (const char *name :
         {"holiday photographs 2026", "the seaside town", "day one", "morning", "harbour walk", "boats",
          "red ones", "close up", "very close", "final selection", "best of all"}) {
        // Each pass adds one level to the path and creates it, so a parent always exists before
        // its child. The result is eleven folders deep.
        deep += (deep.isEmpty() ? "" : "/") + QString(name);
        createDir(deep);
    }
    createDir(deep + "/chosen for print");
    PanelWindow w(Style::Browse, Marks::Simple);
    w.show();
    w.panel->openAt(folder(deep));
    ASSERT_EQ(w.panel->openFolder(), folder(deep));
    const int open = w.dir1->currentRow();

    // Unhighlighted, every entry shows dark text on white.
    w.dir1->clearSelection();
    // Grabbed from the viewport, so the entry rectangles can be used as they are, without an
    // offset for the list's frame.
    const QImage shot = w.dir1->viewport()->grab().toImage();
    const QRect shown = w.dir1->viewport()->rect();
    // The part of an entry in sight, or nothing when its row is scrolled away.
    const auto inSight = [&](int row) {
        const QRect entry = w.dir1->visualItemRect(w.dir1->item(row));
        // A row cut by the upper or lower edge counts as out of sight. Sideways the rectangle is
        // clipped to the viewport, which keeps darkColumns inside the image.
        return entry.top() >= shown.top() && entry.bottom() <= shown.bottom() ? entry & shown : QRect();
    };
    ASSERT_FALSE(inSight(open).isEmpty());
    int checked = 0;
    for (int row = 0; row < w.dir1->count(); ++row) {
        const QRect entry = inSight(row);
        if (entry.isEmpty())
            continue;
        const QString name = w.dir1->item(row)->text();
        SCOPED_TRACE(name.toStdString());
        // Most of a short name, or a good part of the list's width for a long one whose middle
        // gives way to an ellipsis; an entry cut down to "…" shows a few columns only.
        const int whole = darkColumnsOfName(*w.dir1, name, entry.height());
        // A name with 30 dark columns needs at least 24. From 50 on the limit stays at 40, so a
        // name with 100 may lose its middle and still pass.
        EXPECT_GE(darkColumns(shot, entry), std::min(whole * 4 / 5, 40)) << "the name alone shows " << whole;
        ++checked;
    }
    // Rows out of sight are skipped, so without this the loop could pass having checked nothing.
    EXPECT_GE(checked, 3);

    // text() gives the full path and shownText() what is drawn. The character 0x2026 is the
    // ellipsis: the label is shortened at its start, so the last folder and the pattern remain.
    auto *label = qobject_cast<PathLabel *>(w.label1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), folder(deep) + "/*.*");
    const QString labelShows = label->shownText();
    EXPECT_TRUE(labelShows.startsWith(QChar(0x2026))) << labelShows.toStdString();
    EXPECT_TRUE(labelShows.endsWith("best of all/*.*")) << "the pattern stays in sight";
    EXPECT_LE(label->fontMetrics().horizontalAdvance(labelShows), label->contentsRect().width());
}

TEST_F(FileBrowserPanelTest, OnlyAnOpenedFolderEntryMovesTheLists)
{
    PanelWindow w(Style::Folder, Marks::Extended);
    w.panel->openAt(folder());
    w.show();
    // The rows are looked up by path because they depend on how deep the temporary folder lies.
    const int pics = int(test::folderEntries(w.dir1).indexOf(folder("pics")));
    const int empty = int(test::folderEntries(w.dir1).indexOf(folder("empty")));

    test::clickEntry(w.dir1, pics);
    EXPECT_EQ(w.panel->openFolder(), folder()) << "a single click only highlights";

    test::pressEnter(w.dir1);
    EXPECT_EQ(w.panel->openFolder(), folder("pics"));
    EXPECT_EQ(w.panel->fileFolder(), folder("pics"));
    EXPECT_EQ(test::fileEntries(w.file1), QStringList({"P1.BMP"}));
    EXPECT_EQ(w.text1->text(), folder("pics") + "/*.*");

    // Back to the first folder, which fills the list as before, so the row found for "empty" is
    // valid again.
    w.panel->openAt(folder());
    test::doubleClickEntry(w.dir1, empty);
    EXPECT_EQ(w.panel->openFolder(), folder("empty"));
    EXPECT_EQ(w.text1->text(), folder("empty") + "/*.*")
        << "the folder list writes the name box last, also when no file matches";
    // Opening a folder, by Enter or by a double click, must not count as a choice of the dialog.
    EXPECT_EQ(w.ok->count(), 0);
}

TEST_F(FileBrowserPanelTest, AFolderThatCannotBeReadIsReportedAndThePreviousOneStaysOpen)
{
    // Tests run as root, who reads every folder, so the refusal comes from the folder reader.
    const platform::FolderReader previous =
        platform::setFolderReader([refused = folder("pics")](const QString &wanted) {
            if (wanted == refused)
                return platform::FolderListing{{}, {}, platform::systemError(EACCES)};
            return platform::readSystemFolder(wanted);
        });
    PanelWindow w(Style::Browse, Marks::Simple);
    w.panel->openAt(folder());
    w.show();
    const int pics = int(test::folderEntries(w.dir1).indexOf(folder("pics")));
    const struct {
        const char *name;
        std::function<void()> open;
    } ways[] = {
        {"Enter on the highlighted entry",
         [&] {
             test::clickEntry(w.dir1, pics);
             test::pressEnter(w.dir1);
         }},
        {"a double click", [&] { test::doubleClickEntry(w.dir1, pics); }},
    };
    // Both ways run on the same window. The second can use the same row because the refused folder
    // has left the lists unchanged.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        m_boxes.clear();
        way.open();
        ASSERT_EQ(m_boxes.size(), 1u);
        // EACCES is 13 on Linux, hence the number in the message.
        EXPECT_EQ(m_boxes[0],
                  (platform::MessageRecord{"Error 13: Permission denied.", platform::MessageIcon::Exclamation,
                                           "Drive/Directory Error"}));
        EXPECT_EQ(w.panel->openFolder(), folder());
        EXPECT_EQ(w.panel->fileFolder(), folder());
        EXPECT_EQ(test::fileEntries(w.file1), QStringList({"A.BMP", "B.BMP", "c.tif", "D.TXT"}));
        EXPECT_EQ(w.label1->text(), folder() + "/*.*");
    }
    // The reader is in force for the whole process, and the fixture puts back only the drive
    // lister and the message box handler.
    platform::setFolderReader(previous);
}

TEST_F(FileBrowserPanelTest, ATypedFolderOnAnotherDriveMovesAllThreeLists)
{
    PanelWindow w(Style::Browse, Marks::Extended);
    w.panel->openAt(folder());
    w.show();
    // One text carries a folder and a pattern: the part after the last separator becomes the
    // pattern, the part before it the folder for the lists.
    test::typeAndEnter(w.text1, driveB() + "DCIM/*.JPG");
    EXPECT_EQ(w.panel->fileFolder(), driveB() + "DCIM");
    EXPECT_EQ(w.panel->openFolder(), driveB() + "DCIM");
    EXPECT_EQ(w.drive1->currentText(), driveB());
    EXPECT_EQ(w.panel->pattern(), "*.JPG");
    EXPECT_EQ(w.label1->text(), driveB() + "DCIM/*.JPG");
    EXPECT_EQ(w.text1->text(), "*.JPG") << "no file matches, so the name box shows the pattern";
    EXPECT_EQ(w.text1->selectedText(), "*.JPG");
    EXPECT_TRUE(w.text1->hasFocus());

    // Taken from DRIVEB/DCIM, this leads to the root of the volume. The next text is a full path
    // on the root drive, so the drive list has to change back as well.
    test::typeAndEnter(w.text1, "../");
    EXPECT_EQ(w.panel->fileFolder(), driveB()) << "a relative folder is taken from the file list's folder";
    test::typeAndEnter(w.text1, folder("pics"));
    EXPECT_EQ(w.panel->openFolder(), folder("pics")) << "a folder's name without a separator opens it";
    EXPECT_EQ(w.drive1->currentText(), "/");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FileBrowserPanelTest, ATypedSpecificationThatFailsIsReported)
{
    // These messages begin with a blank and carry the title "File Error", while failures in the
    // folder and drive lists have no blank and the title "Drive/Directory Error". The comparison
    // is exact, so both forms have to be kept. After the error the browse style leaves the name
    // box empty, and the folder style writes the folder and "*.*" back.
    const struct {
        const char *name;
        Style style;
        QString typed;
        QString message;
        QString nameBox;
    } cases[] = {
        {"browse style, a missing folder", Style::Browse, folder("missing") + "/*.BMP",
         " Error 2: No such file or directory.", ""},
        {"folder style, a missing folder", Style::Folder, folder("missing") + "/",
         " Error 2: No such file or directory.", folder() + "/*.*"},
        {"browse style, a missing file", Style::Browse, "NEW.BMP", " Error 2: No such file or directory.",
         ""},
        {"a drive without a medium", Style::Browse, driveWithoutMedium(),
         " Error 2: No such file or directory.", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // A window for each case, so the folder, pattern and focus of one case do not reach the
        // next.
        PanelWindow w(c.style, Marks::Extended);
        w.panel->openAt(folder());
        w.show();
        test::typeAndEnter(w.text1, c.typed);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0],
                  (platform::MessageRecord{c.message, platform::MessageIcon::Exclamation, "File Error"}));
        EXPECT_EQ(w.panel->fileFolder(), folder()) << "the lists stay where they were";
        EXPECT_EQ(w.panel->pattern(), "*.*");
        EXPECT_EQ(w.text1->text(), c.nameBox);
        EXPECT_EQ(w.text1->selectedText(), c.nameBox);
        EXPECT_TRUE(w.text1->hasFocus());
    }
}

TEST_F(FileBrowserPanelTest, RefusedNamesAreReportedAndTheNameBoxRestored)
{
    const struct {
        const char *name;
        Style style;
        QString restored;
    } cases[] = {
        {"browse style gives back the current file name", Style::Browse, "B.BMP"},
        {"folder style gives back the folder and every file", Style::Folder, folder() + "/*.*"},
        {"save style gives back the current file name", Style::Save, "B.BMP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        PanelWindow w(c.style, Marks::Simple);
        w.panel->openAt(folder());
        w.show();
        // Makes B.BMP the current entry, which is the name that the browse and save styles have to
        // give back.
        test::clickEntry(w.file1, 1);
        test::typeAndEnter(w.text1, "MY PIC.BMP");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], (platform::MessageRecord{"MY PIC.BMP is an invalid file name.",
                                                       platform::MessageIcon::Exclamation, "Bad File Name"}));
        EXPECT_EQ(w.text1->text(), c.restored);
        // The restored text is selected as a whole, so the next typed name replaces it.
        EXPECT_EQ(w.text1->selectedText(), c.restored);
        EXPECT_TRUE(w.text1->hasFocus());
        EXPECT_EQ(w.ok->count(), 0);
    }
}

TEST_F(FileBrowserPanelTest, WithoutACurrentEntryEnterNeverAsksForOk)
{
    PanelWindow w(Style::Browse, Marks::Extended);
    w.panel->openAt(folder("empty"));
    w.show();
    // In this style the exact name of the current entry asks for OK. With no file listed there is
    // no current entry, and an empty name must not pass for a match; the pattern returns to the
    // box instead, without a message.
    test::typeAndEnter(w.text1, "");
    EXPECT_EQ(w.ok->count(), 0);
    EXPECT_EQ(w.text1->text(), "*.*");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FileBrowserPanelTest, ChoosingADriveOpensItsCurrentFolder)
{
    PanelWindow w(Style::Browse, Marks::Simple);
    w.panel->openAt(folder());
    w.show();

    test::chooseDrive(w.drive1, driveB());
    EXPECT_EQ(w.panel->openFolder(), driveB()) << "at first a drive's root";
    EXPECT_EQ(test::fileEntries(w.file1), QStringList({"ROOT.BMP"}));
    // Moves the volume away from its root, so that the last choice can tell a remembered folder
    // from the default.
    w.panel->openAt(driveB() + "DCIM");

    test::chooseDrive(w.drive1, "/");
    // DRIVEB/DCIM also lies below the root drive's tree, yet opening it must not replace the
    // folder remembered for "/".
    EXPECT_EQ(w.panel->openFolder(), folder()) << "the folder last opened on the root drive";
    test::chooseDrive(w.drive1, driveB());
    EXPECT_EQ(w.panel->openFolder(), driveB() + "DCIM") << "the folder last opened on that drive";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FileBrowserPanelTest, ADriveThatCannotBeReadIsReportedAndTheDriveListGoesBack)
{
    PanelWindow w(Style::Browse, Marks::Simple);
    w.panel->openAt(folder());
    w.show();
    // The volume's folder was never created, so reading its root fails with ENOENT, which is error
    // 2.
    test::chooseDrive(w.drive1, driveWithoutMedium());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              (platform::MessageRecord{"Error 2: No such file or directory.",
                                       platform::MessageIcon::Exclamation, "Drive/Directory Error"}));
    // The choice had already changed the drive list when the reading failed, so the panel has to
    // set it back to match the folder that is still open.
    EXPECT_EQ(w.drive1->currentText(), "/");
    EXPECT_EQ(w.panel->openFolder(), folder());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
}

TEST_F(FileBrowserPanelTest, TabReachesTheNameBoxWithItsWholeTextSelected)
{
    PanelWindow w(Style::Save, Marks::Simple);
    w.panel->openAt(folder());
    w.panel->setNameText("LogFile.txt");
    w.show();
    w.file1->setFocus();
    // The label stands between the two in the tab order, but Tab passes over it.
    QTest::keyClick(w.file1, Qt::Key_Tab);
    EXPECT_TRUE(w.text1->hasFocus()) << "the file list comes before the name box";
    EXPECT_EQ(w.text1->selectedText(), "LogFile.txt");
}

TEST_F(FileBrowserPanelTest, ButtonsAskForTheirActions)
{
    PanelWindow w(Style::Save, Marks::Simple);
    // PanelWindow watches OK only, so the test brings its own spy for Cancel.
    QSignalSpy cancel(w.panel, &FileBrowserPanel::cancelRequested);
    w.panel->openAt(folder());
    w.show();
    // No file is current at this point: the button asks for OK all the same, and what to do with
    // the name is left to the receiver of the signal.
    QTest::mouseClick(test::childOf<QPushButton>(&w.window, "Command1"), Qt::LeftButton);
    QTest::mouseClick(test::childOf<QPushButton>(&w.window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(w.ok->count(), 1);
    EXPECT_EQ(cancel.count(), 1);
}

} // namespace
} // namespace orvell::ui
