/*
 * Tests the character check for typed names and the messages shown when a name is refused. The two
 * are tested apart: HasBadNameChars() judges a text and shows nothing, while reportBadName() words
 * the message for a given place without being asked whether the text is bad. Messages are caught
 * by a handler that records them.
 */
#include "ui/dialogs/namecheck.h"

#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/qtprinters.h"

namespace orvell::ui {
namespace {

TEST(HasBadNameChars, RefusesTheSevenCharactersWithTheSeparatorMapped)
{
    // The same path is tested in two spellings. With the platform's own separators it passes,
    // pattern included. With each one swapped for the other platform's, it must fail because of
    // the slashes alone.
    const QString nativePath = QDir::toNativeSeparators("/home/ann/pictures/*.BMP");
    QString otherSlashPath = nativePath;
    otherSlashPath.replace(platform::pathSeparator(), platform::foreignSeparator());
    // Each refused character gets its own text, so a failure points to one character. The accepted
    // texts mark the border: less-than passes although greater-than does not, and the colon,
    // asterisk and question mark pass because paths and patterns need them. Empty text holds no
    // bad character and passes too.
    const struct {
        const char *name;
        QString text;
        bool bad;
    } cases[] = {
        {"semicolon", "A;B", true},
        {"greater-than", "A>B", true},
        {"blank", "MY PIC.BMP", true},
        {"comma", "A,B", true},
        {"plus", "A+B", true},
        {"vertical bar", "A|B", true},
        {"the other platform's slash", otherSlashPath, true},
        {"a trailing blank alone", "PIC.BMP ", true},
        {"empty text", "", false},
        {"a full path with a pattern", nativePath, false},
        {"less-than", "A<B", false},
        {"wildcards", "*.?MP", false},
        {"period, colon, dash and underscore", "my-pic_2:1.bmp", false},
        {"letters of any case and beyond ASCII", "Größe.Tif", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::HasBadNameChars(c.text), c.bad);
    }
}

TEST(ReportBadName, ShowsTheTextAsTypedFollowedByThePlacesSuffix)
{
    std::vector<platform::MessageRecord> boxes;
    // The handler writes to the local vector by reference, so the previous one must be put back
    // before this test returns. Otherwise a later message would write to a vector that no longer
    // exists.
    const platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const platform::MessageRecord &r) { boxes.push_back(r); });
    reportBadName(NamePlace::FileDialogName, "MY PIC.BMP");
    // The closing blank is part of the text and must survive, which is why the expected message
    // has two blanks before "is".
    reportBadName(NamePlace::DestinationBox, "/out/my pics ");
    reportBadName(NamePlace::RootNameBox, "A+B");
    platform::setMessageBoxHandler(previous);
    const auto exclamation = platform::MessageIcon::Exclamation;
    // The records are compared in call order, and each place has its own ending and its own title.
    EXPECT_EQ(boxes, (std::vector<platform::MessageRecord>{
                         {"MY PIC.BMP is an invalid file name.", exclamation, "Bad File Name"},
                         {"/out/my pics  is an invalid path name.", exclamation, "Bad Path Name"},
                         {"A+B contains invalid characters.", exclamation, "Bad Characters:"},
                     }));
}

} // namespace
} // namespace orvell::ui
