// ORVELL driven only through its windows, as a user drives it: clicks and keys into the main
// window and into the real file dialogs.

#include <set>
#include <tuple>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "kit/imk.h"
#include "kit/picturetable.h"
#include "paneltest.h"
#include "support/runwatch.h"
#include "support/testdata.h"

namespace orvell::ui::test {
namespace {

using orvell::test::childOf;

// A null widget fails here instead of crashing inside QTest. ASSERT_NE returns from this helper
// alone, so the calling test carries on after the failure.
void clickOn(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks the centre of the row. The event goes to the viewport because visualItemRect gives
// viewport coordinates, and clicking the list itself would be off by its frame. The row must
// exist, so callers check the count first.
void clickEntry(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

// Types over the whole text of a dialog's name box, then presses Enter.
void typeIntoNameBox(QWidget *dialog, const QString &text)
{
    auto *name = childOf<QLineEdit>(dialog, "Text1");
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    // Ctrl+A selects the old text, so the first typed character replaces it rather than adding to
    // it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
}

// Opens the drop-down of a combo box from the keyboard and clicks the entry. (A click on the arrow
// opens it too, but the list then takes no click until a double-click time has passed.)
void chooseFromList(QComboBox *box, const QString &entry)
{
    clickOn(box);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *view = box->view();
    // The popup may appear after the key event has returned, and its rows have no reliable place
    // on screen before then.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    const QModelIndex index = view->model()->index(box->findText(entry), 0);
    // An entry that is scrolled out of view has its rectangle outside the viewport, and a click
    // there would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    // The list closing is the sign that the click was taken as a choice.
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
}

// Loads the file and puts each pixel's RGB triple in a set, which drops repeats. The size is
// therefore the number of colours the pixels use, not the size of a palette: a picture in plain
// black and white gives 2.
std::set<std::tuple<int, int, int>> coloursOf(const QString &path)
{
    const kit::PictureRef picture(kit::imkLoad(path, 0, 0));
    const kit::Picture &p = picture.picture();
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const kit::Rgb c = p.colourAt(x, y);
            colours.insert({c.r, c.g, c.b});
        }
    return colours;
}

class EndToEndTest : public PanelTest {};

// Runs one whole batch: pick the source and destination, choose 16 colours and serial names,
// start, save the log, then compare the written files, the log and the status line with what those
// choices imply.
TEST_F(EndToEndTest, ThreePicturesToSixteenColoursWithSerialNamesAndTheirLog)
{
    createDir("pictures");
    createDir("rendered");
    const QStringList photos{"FallenLeaf-1280x800.jpg", "Kite-1280x800.jpg", "Path-1280x800.jpg"};
    for (const QString &photo : photos)
        ASSERT_TRUE(QFile::copy(orvell::test::testData("photos/" + photo), path("pictures/" + photo)));
    showPanel();

    // The handlers are registered before the click that brings up the dialogs, and stand in the
    // order the dialogs are expected: first the one that opens files, then the one that names the
    // destination.
    expectDialogs({
        [&](QWidget *fileOpen) {
            // The folder has to be entered before the list is read, since the three entries
            // counted next are the photos copied into it.
            typeIntoNameBox(fileOpen, path("pictures"));
            auto *files = childOf<QListWidget>(fileOpen, "File1");
            ASSERT_EQ(files->count(), 3);
            // One entry is clicked, but the run below has to process all three pictures.
            clickEntry(files, 0);
            clickOn(childOf<QPushButton>(fileOpen, "Command3"));
            clickOn(childOf<QPushButton>(fileOpen, "Command1"));
        },
        [&](QWidget *fileSave) {
            typeIntoNameBox(fileSave, path("rendered"));
            clickOn(childOf<QPushButton>(fileSave, "Command1"));
        },
    });
    clickOn(control<QPushButton>("PickSourceButton"));
    endDialogs();
    // The folder was typed without a closing separator, and the box must show one added.
    EXPECT_EQ(control<QLineEdit>("DestPathBox")->text(), path("rendered") + "/");

    chooseFromList(control<QComboBox>("RenderColors"), "16");
    clickOn(control<QRadioButton>("NameOpt2"));

    // Unlike the earlier dialogs, this one gets no Enter after the name, so the button click alone
    // has to accept it. The bare name ends up in the test's own folder, where session.txt is read
    // back below.
    expectDialogs({[&](QWidget *logSave) {
        auto *name = childOf<QLineEdit>(logSave, "Text1");
        ASSERT_NE(name, nullptr);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "session.txt");
        clickOn(childOf<QPushButton>(logSave, "Command1"));
    }});
    clickOn(control<QPushButton>("GoButtton"));
    endDialogs();

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_cancelledDialogs.isEmpty());
    // Nothing changed the default root VRN or the start number 0, so the names count up from 0
    // with the number padded to five digits.
    const QStringList outputs{"VRN00000.BMP", "VRN00001.BMP", "VRN00002.BMP"};
    ASSERT_EQ(entries("rendered"), outputs);
    for (const QString &output : outputs) {
        SCOPED_TRACE(output.toStdString());
        const auto colours = coloursOf(path("rendered/" + output));
        // The lower bound rules out a blank picture in a single colour; the upper one is the count
        // chosen above.
        EXPECT_GE(colours.size(), 2u);
        EXPECT_LE(colours.size(), 16u);
    }

    const QStringList log = orvell::test::logFileLines(path("session.txt"));
    // The empty strings hold the places of the two lines whose endings differ from run to run.
    // With 4 opening lines, 5 for each of 3 pictures and 2 closing ones, 21 lines are expected.
    QStringList expected{"", "Source Path = " + path("pictures") + "/",
                         "Destination Path = " + path("rendered") + "/", "3 pictures to process."};
    for (qsizetype i = 0; i < photos.size(); ++i)
        expected << "\r"
                 << "Loading " + photos[i] << photos[i] + " Loaded."
                 << "Rendering to 16 colors..."
                 << "Saving " + outputs[i];
    expected << ""
             << "Ready...";
    // Must stop the test on a mismatch, because the loop uses the log's index to read from
    // expected.
    ASSERT_EQ(log.size(), expected.size()) << log.join("|").toStdString();
    for (qsizetype i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "log line " << i);
        // In a log of 21 lines, indexes 0 and 19 are compared by their opening words alone; the
        // rest must match exactly.
        if (i == 0)
            EXPECT_TRUE(log[i].startsWith("Batch session started: "));
        else if (i == log.size() - 2)
            EXPECT_TRUE(log[i].startsWith("Processing completed: "));
        else
            EXPECT_EQ(log[i], expected[i]);
    }
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
}

} // namespace
} // namespace orvell::ui::test
