// imk's command line: every number checked whole and in range, every fault a usage error.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/imk/imkcommand.h"

namespace orvell::imk {
namespace {

// One command line that must be refused, given without the program's name, and the exact message
// expected for it.
struct FaultCase {
    // This also becomes the end of the generated test's name, so it must be unique and may hold no
    // blanks or punctuation.
    const char *name;
    std::vector<std::string> arguments;
    const char *error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. It makes a failure show the case's name instead of a dump of the structure.
void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImkCommandFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ImkCommandFault, IsAUsageErrorNamingTheFault)
{
    const ImkCommand command = parseImkCommand(GetParam().arguments);
    // The whole message is compared, so the wording, the range and the quoted argument are all
    // part of what is checked.
    EXPECT_EQ(command.error, GetParam().error);
}

// The number cases cover each way to go wrong: no digits, digits with a tail ("3x"), below the
// range, and 99999999999, which is too large for a 32-bit int and must still be quoted back as
// typed. The "-1" after --compress is taken as that option's value and refused by range, not
// reported as an unknown option. A missing value is tested with the option as the last argument.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImkCommandFault,
    testing::Values(
        FaultCase{"Nothing", {}, "no command given"},
        FaultCase{"UnknownCommand", {"resize", "a", "b"}, "unknown command 'resize'"},
        FaultCase{"InfoWithoutFile", {"info"}, "expected one FILE"},
        FaultCase{"InfoWithTwoFiles", {"info", "a", "b"}, "expected one FILE"},
        FaultCase{"PsnrWithOneFile", {"psnr", "a"}, "expected REFERENCE and RESULT"},
        FaultCase{"ConvertWithoutFormat", {"convert", "a", "b"}, "convert needs --format CODE"},
        FaultCase{"FormatNotANumber",
                  {"convert", "a", "b", "--format", "bmp"},
                  "--format takes a whole number from 1 to 99, not 'bmp'"},
        FaultCase{"FormatWithTrailingText",
                  {"convert", "a", "b", "--format", "3x"},
                  "--format takes a whole number from 1 to 99, not '3x'"},
        FaultCase{"FormatMissingValue", {"convert", "a", "b", "--format"}, "--format needs a value"},
        FaultCase{"ColoursBelowTwo",
                  {"convert", "a", "b", "--format", "3", "--colors", "1"},
                  "--colors takes a whole number from 2 to 16777216, not '1'"},
        FaultCase{"ColoursPastInt",
                  {"convert", "a", "b", "--format", "3", "--colors", "99999999999"},
                  "--colors takes a whole number from 2 to 16777216, not '99999999999'"},
        FaultCase{"NegativeCompression",
                  {"convert", "a", "b", "--format", "7", "--compress", "-1"},
                  "--compress takes a whole number from 0 to 100, not '-1'"},
        FaultCase{
            "UnknownOption", {"convert", "a", "b", "--format", "3", "--fast"}, "unknown option '--fast'"},
        FaultCase{"ThreeFiles", {"convert", "a", "b", "c", "--format", "3"}, "expected IN and OUT"}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// The options stand between the two files on purpose: the files are told apart by their order
// alone, wherever the options fall.
TEST(ImkCommand, ConvertReadsEveryOptionAndBothFiles)
{
    const ImkCommand command = parseImkCommand(
        {"convert", "in.jpg", "--format", "8", "--colors", "236", "--dither", "--compress", "0", "out.png"});
    // A refused command line ends the test here, so the checks below only look at fields of an
    // accepted one.
    ASSERT_EQ(command.error, "");
    EXPECT_EQ(command.action, Action::Convert);
    EXPECT_EQ(command.files, (std::vector<std::string>{"in.jpg", "out.png"}));
    EXPECT_EQ(command.format, 8);
    EXPECT_EQ(command.colours, 236);
    EXPECT_TRUE(command.dither);
    // The command line does not ask for grey, so the flag has to keep its default.
    EXPECT_FALSE(command.grey);
}

// Both spellings of help, and --version, are accepted without any file, although the other
// commands insist on theirs.
TEST(ImkCommand, HelpAndVersionAreNoErrors)
{
    for (const char *help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ImkCommand command = parseImkCommand({help});
        EXPECT_EQ(command.error, "");
        EXPECT_EQ(command.action, Action::Help);
    }
    EXPECT_EQ(parseImkCommand({"--version"}).action, Action::Version);
}

} // namespace
} // namespace orvell::imk
