/*
 * Checks generalDateTime with two explicit locales, so the expected texts, with two-digit years
 * and seconds, do not depend on the machine's settings.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

TEST(DateTime, ShortDateBlankLongTimeWithoutZone)
{
    const QDateTime moment(QDate(1995, 12, 21), QTime(14, 30, 15));
    EXPECT_EQ(generalDateTime(moment, QLocale(QLocale::English, QLocale::UnitedStates)),
              "12/21/95 2:30:15 PM");
    EXPECT_EQ(generalDateTime(moment, QLocale(QLocale::German, QLocale::Germany)), "21.12.95 14:30:15");
}

} // namespace
} // namespace orvell::platform
