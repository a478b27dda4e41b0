/*
 * Checks the entries of the format and colour lists, and the mapping from a position in the format
 * list to its format code.
 */
#include "settings/formatcodes.h"

#include <gtest/gtest.h>

namespace orvell::settings {
namespace {

TEST(FormatCodes, ListPositionGivesTheStoreCode)
{
    const QStringList expectedEntries{"???", "TIF", "TGA", "BMP", "DIB", "PCX", "JPG"};
    // Position and code part ways after the fourth entry: position 3 gives 3, but position 4 gives
    // 5, because code 4 has no entry.
    const int expectedCodes[] = {0, 1, 2, 3, 5, 6, 7};
    ASSERT_EQ(savFormatEntries(), expectedEntries);
    for (int p = 0; p < expectedEntries.size(); ++p) {
        SCOPED_TRACE(expectedEntries[p].toStdString());
        EXPECT_EQ(formatCodeOfPosition(p), expectedCodes[p]);
    }
}

TEST(FormatCodes, ColourCountEntries)
{
    const QStringList expected{"2", "4", "8", "16", "32", "64", "128", "236", "256", "32k", "16M"};
    EXPECT_EQ(renderColorsEntries(), expected);
}

} // namespace
} // namespace orvell::settings
