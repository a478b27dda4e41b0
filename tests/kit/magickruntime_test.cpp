/*
 * Raises fatal errors of the image library on purpose and checks that each one surfaces as a
 * KitError with the mapped code and a message built from both texts. It ends by decoding a picture
 * in the same process.
 */
#include "kit/magickruntime.h"

#include <gtest/gtest.h>

#include "kit/codec.h"
#include "kit/kiterror.h"
#include "support/testdata.h"

namespace orvell::kit {
namespace {

TEST(MagickRuntime, FatalLibraryErrorsAreKitErrorsNotAnExit)
{
    ensureMagick();
    const struct {
        MagickLib::ExceptionType severity;
        KitErrorCode code;
    } cases[] = {
        {MagickLib::ResourceLimitFatalError, KitErrorCode::OutOfMemory},
        {MagickLib::CacheFatalError, KitErrorCode::InternalError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.severity));
        try {
            MagickLib::MagickFatalError(c.severity, "Memory allocation failed", "unable to allocate image");
            // Reached only if the call above returns, so a swallowed error fails the test just as
            // a wrong code would.
            ADD_FAILURE() << "returned";
        } catch (const KitError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(std::string(error.what()), std::string(kitErrorText(c.code)) +
                                                     ": Memory allocation failed (unable to allocate image)");
        }
    }
    // The library goes on working afterwards.
    EXPECT_GT(decodePicture(test::testData("images/bmp/pal8.bmp")).pixelCount(), 0u);
}

} // namespace
} // namespace orvell::kit
