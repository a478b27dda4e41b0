/*
 * Checks the matching of file names against patterns with stars and question marks, and the test
 * that tells a pattern from a plain path. Each row of the table is one name, one pattern and the
 * expected answer, and the row's description is put on the trace so that a failure names its rule.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

struct MatchCase {
    const char *name;
    QString fileName;
    QString pattern;
    bool matches;
};

TEST(Wildcard, MatchesAsTheFileListsDo)
{
    // For "abcabd" against "*abd" the star first takes nothing, "ab" fits, then "d" meets "c"; the
    // match succeeds only if the star is widened to "abc". In "xaybz" against "*a*b?" the stars
    // take "x" and "y" and the question mark takes "z". A final ".*" may also stand for nothing,
    // so "LogFile.*" takes "LogFile".
    const MatchCase cases[] = {
        {"star dot star takes a name with an extension", "A.BMP", "*.*", true},
        {"star dot star takes a name without a dot", "README", "*.*", true},
        {"star dot star takes a name with two dots", "a.b.c", "*.*", true},
        {"letters compare without case", "photo.bmp", "*.BMP", true},
        {"an extension pattern refuses another extension", "photo.jpg", "*.BMP", false},
        {"an extension pattern refuses a longer extension", "photo.bmpx", "*.BMP", false},
        {"question mark takes exactly one character", "A1.TIF", "A?.TIF", true},
        {"question mark takes no fewer", "A.TIF", "A?.TIF", false},
        {"star takes an empty run", ".BMP", "*.BMP", true},
        {"star in the middle", "VRN00012.BMP", "VRN*2.BMP", true},
        {"star needs backtracking", "abcabd", "*abd", true},
        {"two stars", "xaybz", "*a*b?", true},
        {"a plain name matches itself only", "LogFile.txt", "logfile.TXT", true},
        {"a plain name refuses another", "LogFile.txt", "LogFile", false},
        {"name dot star takes the bare name", "LogFile", "LogFile.*", true},
        {"name dot star takes the name with an extension", "LogFile.txt", "LogFile.*", true},
        {"name dot star refuses another bare name", "Other", "LogFile.*", false},
        {"an empty pattern matches nothing", "A.BMP", "", false},
        {"a lone star matches everything", "A.BMP", "*", true},
        {"non-ASCII letters compare without case", "ÉTÉ.PNG", "été.png", true},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesWildcard(c.fileName, c.pattern), c.matches);
    }
}

// Either wildcard character is enough, wherever it stands; the dot and the separators of a full
// path do not count.
TEST(Wildcard, KnowsAWildcardWhenItSeesOne)
{
    EXPECT_TRUE(hasWildcard("*.BMP"));
    EXPECT_TRUE(hasWildcard("A?.TIF"));
    EXPECT_FALSE(hasWildcard("/home/ann/A.TIF"));
}

} // namespace
} // namespace orvell::platform
