/*
 * Checks that the help file can be found and that its contents fit the main window. The search is
 * tried on small folder trees built for each case, and once on the folder of the built program.
 * The topic numbers come from the window's own table plus the window's general topic, and each
 * must have an anchor in the file's source and scroll the viewer to the right place. A topic added
 * to the table therefore needs an anchor in the help file too.
 */
#include "platform/helpfile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/helpviewer.h"
#include "support/tempfolder.h"
#include "ui/main/helptopics.h"

namespace orvell::platform {
namespace {

class HelpFileTest : public test::TempFolderTest {};

TEST_F(HelpFileTest, LookedForBesideTheProgramThenInShareOrvell)
{
    const struct {
        const char *name;
        QStringList files;
        const char *found; ///< relative to the case's folder; empty when none is found
    } cases[] = {
        {"beside the program", {"bin/Orvell.hlp"}, "bin/Orvell.hlp"},
        {"installed", {"share/orvell/Orvell.hlp"}, "share/orvell/Orvell.hlp"},
        {"both, beside wins", {"bin/Orvell.hlp", "share/orvell/Orvell.hlp"}, "bin/Orvell.hlp"},
        {"a folder of that name is no help file", {"bin/Orvell.hlp/readme"}, ""},
        {"nowhere", {"share/Orvell.hlp", "Orvell.hlp"}, ""},
    };
    // Each case gets its own numbered folder, so that a file made for one case cannot be found by
    // the next.
    int folder = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = QString::number(++folder);
        createDir(root + "/bin");
        for (const QString &file : c.files) {
            // Creates the file's parent folders. For bin/Orvell.hlp/readme this turns Orvell.hlp
            // itself into a folder, which the search must pass over.
            createDir(QFileInfo(root + '/' + file).path());
            createFile(root + '/' + file, "<html></html>");
        }
        // Looks at the first character of found: an empty string means that no path is expected,
        // and QString compares a null string equal to an empty one.
        const QString expected = *c.found ? QDir::toNativeSeparators(path(root + '/' + c.found)) : QString();
        EXPECT_EQ(locateHelpFile("Orvell.hlp", QDir::toNativeSeparators(path(root + "/bin"))), expected);
    }
}

TEST(HelpFile, HasAnAnchorForEveryTopicOfTheMainWindow)
{
    QFile file(ORVELL_RESOURCES "/Orvell.hlp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // A set, because controls may share a topic; the count below is of distinct numbers.
    QSet<int> topics{ui::kWindowHelpTopic};
    for (const ui::ControlHelpTopic &entry : ui::helpTopicTable())
        topics.insert(entry.topic);
    EXPECT_EQ(topics.size(), 22);
    for (int topic : topics) {
        SCOPED_TRACE(topic);
        // Searches the raw source, so the anchor must be written exactly in this form, with double
        // quotes and no other attribute before the name.
        EXPECT_TRUE(html.contains(QString("<a name=\"%1\">").arg(topic)));
    }
}

// The place of the topic's anchor in the shown document, found from the document's own text.
QTextCursor anchorOf(const QTextDocument &document, int topic)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(QString::number(topic))) {
                // The cursor starts at the block and is then moved to the fragment, whose position
                // counts from the start of the document.
                QTextCursor cursor(block);
                cursor.setPosition(fragment.fragment().position());
                return cursor;
            }
        }
    }
    // A default cursor is null, which tells the caller that the anchor was not found.
    return {};
}

TEST(HelpFile, EveryTopicOpensWithItsHeadingAtTheTop)
{
    QSet<int> topics{ui::kWindowHelpTopic};
    for (const ui::ControlHelpTopic &entry : ui::helpTopicTable())
        topics.insert(entry.topic);
    QList<int> ordered(topics.begin(), topics.end());
    // QSet has no fixed order. Sorting makes runs repeatable, which matters because one viewer
    // serves all topics and each jump starts from where the last one ended.
    std::sort(ordered.begin(), ordered.end());
    HelpViewer viewer;
    for (const int topic : ordered) {
        SCOPED_TRACE(topic);
        viewer.showTopic(ORVELL_RESOURCES "/Orvell.hlp", topic);
        const QTextCursor anchor = anchorOf(*viewer.document(), topic);
        ASSERT_FALSE(anchor.isNull());
        const QRect heading = viewer.cursorRect(anchor);
        EXPECT_GE(heading.top(), 0);
        EXPECT_LT(heading.top(), heading.height()) << "the heading's line is the first one shown";
    }
    viewer.close();
}

// Uses the real build folder, so it fails if the help file was not put where the program looks.
TEST(HelpFile, TheBuiltProgramFindsItsOwnCopy)
{
    EXPECT_FALSE(locateHelpFile("Orvell.hlp", QDir::toNativeSeparators(ORVELL_PROGRAM_DIR)).isEmpty());
}

} // namespace
} // namespace orvell::platform
