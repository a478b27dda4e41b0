/*
 * Checks that an errno value becomes the system's number and text, and that both go into one
 * sentence ending in a full stop.
 */
#include "platform/systemerror.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

TEST(SystemError, CarriesTheSystemsNumberAndText)
{
    const SystemError missing = systemError(ENOENT);
    // The literal numbers and texts are those of Linux, where ENOENT is 2 and ENOMEDIUM is 123. A
    // default-constructed SystemError stands for no failure.
    EXPECT_EQ(missing.number, 2);
    EXPECT_EQ(missing.text, "No such file or directory");
    EXPECT_TRUE(missing.failed());
    EXPECT_EQ(errorSentence(missing), "Error 2: No such file or directory.");
    EXPECT_EQ(errorSentence(systemError(ENOMEDIUM)), "Error 123: No medium found.");
    EXPECT_FALSE(SystemError{}.failed());
}

} // namespace
} // namespace orvell::platform
