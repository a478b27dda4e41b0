/*
 * Checks how shared pictures live and die behind integer handles: copies of a holder share one
 * picture, the last holder to let go frees it, and a freed or zero handle then raises an error.
 * Live counts are compared with one taken at the test's start, so pictures held elsewhere do not
 * disturb them.
 */
#include "kit/picturetable.h"

#include <gtest/gtest.h>

#include "kit/kiterror.h"

namespace orvell::kit {
namespace {

TEST(PictureTable, LastHolderFreesThePicture)
{
    const int before = livePictureCount();
    const PictureHandle handle = addPicture(makeTrueColour(2, 2, {}));
    {
        PictureRef first(handle);
        PictureRef second = first;
        EXPECT_EQ(livePictureCount(), before + 1);
        first.reset();
        EXPECT_TRUE(isValidHandle(handle)) << "still held by the second holder";
    }
    EXPECT_FALSE(isValidHandle(handle));
    EXPECT_EQ(livePictureCount(), before);
}

TEST(PictureTable, NoneAndStaleHandlesAreKitErrors)
{
    EXPECT_THROW((void)pictureOf(0), KitError);
    PictureHandle stale = 0;
    {
        PictureRef held(addPicture(makeTrueColour(1, 1, {})));
        stale = held.handle();
    }
    try {
        (void)pictureOf(stale);
        FAIL() << "a freed handle must not give a picture";
    } catch (const KitError &error) {
        EXPECT_TRUE(isKitErrorNumber(error.number()));
    }
}

TEST(PictureTable, FreedHandleIsNotReusedAtOnce)
{
    // Zero stands for no picture, so it cannot pass for the handle stored below.
    PictureHandle first = 0;
    {
        PictureRef held(addPicture(makeTrueColour(1, 1, {})));
        first = held.handle();
    }
    PictureRef next(addPicture(makeTrueColour(1, 1, {})));
    EXPECT_NE(next.handle(), first);
}

TEST(PictureTable, ThousandsOfPicturesDoNotGrowTheTable)
{
    const int before = livePictureCount();
    // One picture lives at a time, so a growing count would mean that freeing leaks.
    for (int i = 0; i < 40000; ++i) {
        PictureRef held(addPicture(makeTrueColour(1, 1, {})));
        ASSERT_GT(held.handle(), 0);
    }
    EXPECT_EQ(livePictureCount(), before);
}

} // namespace
} // namespace orvell::kit
