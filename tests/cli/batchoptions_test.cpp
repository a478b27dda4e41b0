/*
 * Checks how parseCommandLine turns a list of words into an error text, a request and a set of
 * options. The tests write each command as one plain string, split it at blanks and inspect the
 * parsed result. An empty error means the command was accepted. Refused commands are compared by
 * their full message, so a change of wording in the parser has to be matched here. Where Slurm
 * variables matter, the environment is passed in, which keeps the outcome independent of the
 * machine running the tests.
 */
#include "cli/batchoptions.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/qtprinters.h"

namespace orvell::cli {
namespace {

// Splits at each blank and drops empty parts, so extra blanks do no harm, but an argument that
// itself contains a blank or is empty cannot be written this way. There is no quoting.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

TEST(BatchOptionsTest, DefaultsAreTheMainWindowStartUpValues)
{
    // A destination and one picture are the least a run needs; leaving out either is a usage
    // error, as the error table below shows. All other fields therefore show their defaults.
    const ParsedCommand command = parseCommandLine(words("--dest out a.bmp"));
    // An assertion rather than an expectation: after a refused command the field checks would only
    // add noise.
    ASSERT_EQ(command.error, QString());
    const BatchOptions &o = command.options;
    // Mode 3 is kRenderToColourCount, which is why the colour entry checked next matters by
    // default.
    EXPECT_EQ(o.renderMode, 3);
    EXPECT_EQ(o.colours, "236");
    EXPECT_TRUE(o.dither);
    EXPECT_EQ(o.format, "BMP");
    EXPECT_TRUE(o.compress);
    EXPECT_EQ(o.quality, 80);
    // Serial naming is off, yet the root and start number already have values, so that --serial
    // alone is enough to use them.
    EXPECT_FALSE(o.serial);
    EXPECT_EQ(o.root, "VRN");
    EXPECT_EQ(o.start, 0);
    EXPECT_EQ(o.log, QString()) << "no session log unless asked for";
    EXPECT_FALSE(o.inPlace);
    // Shard 1 of 1 is the whole batch, so an undivided run needs no special value.
    EXPECT_EQ(o.shard.index, 1);
    EXPECT_EQ(o.shard.count, 1);
    EXPECT_EQ(o.pictures, QStringList{"a.bmp"});
}

// Besides plain settings, the table fixes several parsing rules. Colour entries are normalised
// ("32K" to "32k", "007" to "7"), and --root or --start turns on serial naming by itself. The
// later of two opposing or repeated choices wins, as with --dither and --no-dither, while
// repeating the same process option is accepted. After "--" a word that looks like an option is a
// picture, and short options can be joined, as in "-q0r".
TEST(BatchOptionsTest, EveryChoiceReachesItsField)
{
    const struct {
        const char *arguments;
        // A predicate per case lets one row check several fields together, such as the serial flag
        // and the root it implies.
        std::function<bool(const BatchOptions &)> holds;
    } cases[] = {
        {"--none", [](const BatchOptions &o) { return o.renderMode == 0; }},
        {"--grey", [](const BatchOptions &o) { return o.renderMode == 1; }},
        {"--palette p.bmp", [](const BatchOptions &o) { return o.renderMode == 2 && o.palette == "p.bmp"; }},
        {"--colors=16 --no-dither", [](const BatchOptions &o) { return o.colours == "16" && !o.dither; }},
        {"--colors 32K", [](const BatchOptions &o) { return o.colours == "32k"; }},
        {"--colors 16m", [](const BatchOptions &o) { return o.colours == "16M"; }},
        {"--colors 007", [](const BatchOptions &o) { return o.colours == "7"; }},
        {"--format jpg --quality 3",
         [](const BatchOptions &o) { return o.format == "JPG" && o.quality == 3; }},
        {"--no-compress", [](const BatchOptions &o) { return !o.compress; }},
        {"--serial", [](const BatchOptions &o) { return o.serial && o.root == "VRN"; }},
        {"--root AB", [](const BatchOptions &o) { return o.serial && o.root == "AB"; }},
        {"--start 12", [](const BatchOptions &o) { return o.serial && o.start == 12; }},
        {"--log run.txt --in-place", [](const BatchOptions &o) { return o.log == "run.txt" && o.inPlace; }},
        {"--shard 2/8", [](const BatchOptions &o) { return o.shard.index == 2 && o.shard.count == 8; }},
        {"--grey --grey", [](const BatchOptions &o) { return o.renderMode == 1; }},
        {"-- --grey",
         [](const BatchOptions &o) { return o.renderMode == 3 && o.pictures.contains("--grey"); }},
        {"--dither --no-dither", [](const BatchOptions &o) { return !o.dither; }},
        {"--no-dither --dither", [](const BatchOptions &o) { return o.dither; }},
        {"--format jpg --format png", [](const BatchOptions &o) { return o.format == "PNG"; }},
        {"--format gif", [](const BatchOptions &o) { return o.format == "GIF"; }},
        {"--quiet", [](const BatchOptions &o) { return o.quiet; }},
        {"-q", [](const BatchOptions &o) { return o.quiet; }},
        {"--files-from list.txt --null",
         [](const BatchOptions &o) { return o.filesFrom == "list.txt" && o.nullSeparated; }},
        {"-q0r", [](const BatchOptions &o) { return o.quiet && o.nullSeparated && o.recursive; }},
        {"--recursive --mkdir", [](const BatchOptions &o) { return o.recursive && o.makeDest; }},
        {"-",
         [](const BatchOptions &o) {
             // A lone dash is kept as a picture argument, not refused as an unknown option, and it
             // follows the picture given earlier.
             return o.pictures == QStringList{"a.bmp", "-"};
         }},
    };
    for (const auto &c : cases) {
        // Names the failing row's arguments in the output, since all rows share the same
        // expectations.
        SCOPED_TRACE(c.arguments);
        // The required destination and picture come first, so each row holds only what it tests.
        // This also keeps them ahead of a "--" in the row, after which --dest would no longer be
        // read as an option.
        const ParsedCommand command = parseCommandLine(words("--dest out a.bmp ") + words(c.arguments));
        EXPECT_EQ(command.error, QString());
        EXPECT_EQ(command.request, Request::Run);
        EXPECT_TRUE(c.holds(command.options));
    }
}

// The rows sit just outside the accepted ranges where there is one: 1 and 257 colours, quality
// 101, and a start number of 2147483648, one above the largest 32-bit value. Others cover missing,
// unexpected or conflicting arguments. In "--start -1" the word after the option is taken as its
// value, so the message concerns the number and not an unknown option.
TEST(BatchOptionsTest, UsageErrorsSayWhatIsWrong)
{
    // The question marks in the strings are escaped so that no two in a row can begin a trigraph.
    const struct {
        const char *arguments;
        const char *error;
    } cases[] = {
        {"--bogus --dest out a.bmp", "Unknown option 'bogus'."},
        {"-x --dest out a.bmp", "Unknown option 'x'."},
        {"a.bmp", "--dest FOLDER is required"},
        {"--dest out", "no PICTURE given"},
        {"--dest", "Missing value after '--dest'."},
        {"--colors 1 --dest out a.bmp", "--colors takes 2 to 256, 32k or 16M, not '1'"},
        {"--colors 257 --dest out a.bmp", "--colors takes 2 to 256, 32k or 16M, not '257'"},
        {"--colors 16.5 --dest out a.bmp", "--colors takes 2 to 256, 32k or 16M, not '16.5'"},
        {"--format ?\?\? --dest out a.bmp",
         "--format takes TIF, TGA, BMP, DIB, PCX, JPG, PNG or GIF, not '?\?\?'"},
        {"--quality 101 --dest out a.bmp", "--quality takes 0 to 100, not '101'"},
        {"--start -1 --dest out a.bmp", "--start takes a whole number from 0 to 2147483647, not '-1'"},
        {"--start 2147483648 --dest out a.bmp",
         "--start takes a whole number from 0 to 2147483647, not '2147483648'"},
        {"--root a;b --dest out a.bmp", "a;b contains invalid characters."},
        {"--shard 5/4 --dest out a.bmp", "--shard takes K/N with 1 <= K <= N, or slurm, not '5/4'"},
        {"--grey --colors 16 --dest out a.bmp", "choose one process: --none, --grey, --palette or --colors"},
        {"--serial=yes --dest out a.bmp", "Unexpected value after '--serial'."},
        {"--files-from list.txt", "--dest FOLDER is required"},
        {"--shard slurm --dest out a.bmp",
         "--shard slurm runs only as a task of a Slurm job array (SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN "
         "and SLURM_ARRAY_TASK_COUNT)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        // The empty environment makes the "--shard slurm" row fail as expected even when the tests
        // themselves run inside a Slurm job array.
        EXPECT_EQ(parseCommandLine(words(c.arguments), QProcessEnvironment()).error,
                  QString::fromUtf8(c.error));
    }
}

// With --files-from the command is valid without a picture argument, and the picture list stays
// empty after parsing. The dash is stored as given.
TEST(BatchOptionsTest, FilesFromStandsInForThePictures)
{
    const ParsedCommand command = parseCommandLine(words("--dest out --files-from -"));
    EXPECT_EQ(command.error, QString());
    EXPECT_EQ(command.options.filesFrom, "-");
    EXPECT_EQ(command.options.pictures, QStringList());
}

TEST(BatchOptionsTest, ShardSlurmTakesTheTaskOfTheJobArray)
{
    // Task 3 in an array of 4 that begins at 1 is the third task, so shard 3 of 4 is expected.
    QProcessEnvironment environment;
    environment.insert("SLURM_ARRAY_TASK_ID", "3");
    environment.insert("SLURM_ARRAY_TASK_MIN", "1");
    environment.insert("SLURM_ARRAY_TASK_COUNT", "4");
    const ParsedCommand command = parseCommandLine(words("--shard slurm --dest out a.bmp"), environment);
    ASSERT_EQ(command.error, QString());
    EXPECT_EQ(command.options.shard.index, 3);
    EXPECT_EQ(command.options.shard.count, 4);
}

// These requests are accepted without the destination and picture that a run requires. The error
// is checked as well for --version, to show that their absence is not reported.
TEST(BatchOptionsTest, HelpAndVersionNeedNothingElse)
{
    EXPECT_EQ(parseCommandLine(words("-h")).request, Request::Help);
    EXPECT_EQ(parseCommandLine(words("--help")).request, Request::Help);
    EXPECT_EQ(parseCommandLine(words("--version")).request, Request::Version);
    EXPECT_EQ(parseCommandLine(words("--version")).error, QString());
}

} // namespace
} // namespace orvell::cli
