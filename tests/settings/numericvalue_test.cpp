/*
 * Checks that a number is read from the start of a text and that whatever follows it is ignored,
 * with 0 when no number stands there.
 */
#include "settings/numericvalue.h"

#include <gtest/gtest.h>

namespace orvell::settings {
namespace {

TEST(NumericValue, NumberAtTheStartOfTheText)
{
    const struct {
        QString text;
        double value;
    } cases[] = {
        {"32k", 32}, {"  -3.5x", -3.5}, {"abc", 0},  {"", 0},    {"236", 236},
        {"+7", 7},   {"16M", 16},       {".5", 0.5}, {"- 3", 0}, {"12a", 12},
    };
    // Leading blanks are skipped, but a blank after the sign ends the number, so "- 3" gives 0. A
    // suffix does not scale: "32k" is 32.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.value);
    }
}

} // namespace
} // namespace orvell::settings
