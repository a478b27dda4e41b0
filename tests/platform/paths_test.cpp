/*
 * Pins down the path helpers as plain text operations: joining, splitting at the last separator,
 * testing names for steps out of a folder, and cutting an extension. The cases are tables or
 * direct calls on literal strings, and no test touches the disk. SplitAtLastSeparator and
 * JoinPutsExactlyOneSeparator fit together: the folder half of a split keeps its separator, and a
 * join must not double it.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

struct JoinCase {
    const char *name;
    QString folder;
    QString tail;
    QString joined;
};

TEST(Paths, JoinPutsExactlyOneSeparator)
{
    const JoinCase cases[] = {
        {"folder without separator", "/home/ann/out", "A.BMP", "/home/ann/out/A.BMP"},
        {"folder with separator", "/home/ann/out/", "A.BMP", "/home/ann/out/A.BMP"},
        {"drive root", "/", "A.BMP", "/A.BMP"},
        {"mounted volume root", "/media/USB/", "LOG.TXT", "/media/USB/LOG.TXT"},
        {"tail with its own separator", "/tmp/", "/A.BMP", "/tmp/A.BMP"},
        {"folder keeps its case and blanks", "/tmp/My Pictures", "a b.jpg", "/tmp/My Pictures/a b.jpg"},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joinPath(c.folder, c.tail), c.joined);
    }
}

TEST(Paths, SplitAtLastSeparator)
{
    const SplitPath split = splitAtLastSeparator("/home/ann/pics/PHOTO.TIF");
    EXPECT_EQ(split.folder, "/home/ann/pics/");
    EXPECT_EQ(split.name, "PHOTO.TIF");

    // The separator stays with the folder, so an entry of the root gives "/" and not an empty
    // folder. An empty folder is left to mean that the text had no separator at all.
    const SplitPath atRoot = splitAtLastSeparator("/A.BMP");
    EXPECT_EQ(atRoot.folder, "/");
    EXPECT_EQ(atRoot.name, "A.BMP");

    const SplitPath bare = splitAtLastSeparator("A.BMP");
    EXPECT_EQ(bare.folder, "");
    EXPECT_EQ(bare.name, "A.BMP");
}

TEST(Paths, RootTestIsTrailingSeparator)
{
    EXPECT_TRUE(endsWithSeparator("/"));
    EXPECT_TRUE(endsWithSeparator("/media/USB/"));
    EXPECT_FALSE(endsWithSeparator("/home/ann"));
}

// Two dots count wherever they stand in the stem, as in "x..", and so do a slash and a backslash.
// A single dot and an empty stem do not count.
TEST(Paths, StemsThatCouldLeadOutOfTheirFolder)
{
    const struct {
        QString stem;
        bool holdsStep;
    } cases[] = {
        {"VRN", false}, {"", false},    {"a.b", false}, {"../", true}, {"..", true},
        {"/x", true},   {"a\\b", true}, {"x..", true},  {".", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem.toStdString());
        EXPECT_EQ(holdsPathStep(c.stem), c.holdsStep);
    }
}

TEST(Paths, EntryNamesNameOneEntryOfTheirFolder)
{
    // Here two dots inside a longer name are allowed, unlike in a stem: "photo..BMP" and "..."
    // each name one entry, while "." and ".." alone do not.
    for (const QString name : {"A.BMP", "photo..BMP", ".BMP", "...", "caf\u00e9.BMP"})
        EXPECT_TRUE(isEntryName(name)) << name.toStdString();
    for (const QString name : {"", ".", "..", "../A.BMP", "sub/A.BMP", "a\\b"})
        EXPECT_FALSE(isEntryName(name)) << name.toStdString();
}

// The cut goes by length and does not look for a dot: "photo.jpeg" keeps "photo." and "IMAGE1"
// keeps "IM". A name of four characters or fewer, such as "ab.b", comes back whole.
TEST(Paths, WithoutExtensionRemovesFourCharactersUnlessThatLeavesNothing)
{
    const struct {
        const char *name;
        const char *kept;
    } cases[] = {
        {"PHOTO.TIF", "PHOTO"}, {"photo.jpeg", "photo."}, {"IMAGE1", "IM"}, {"AB.TIF", "AB"},
        {"ab.b", "ab.b"},       {"A.B", "A.B"},           {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutExtension(c.name), c.kept);
    }
}

} // namespace
} // namespace orvell::platform
