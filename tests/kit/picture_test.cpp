#include "kit/picture.h"

#include <gtest/gtest.h>

namespace orvell::kit {
namespace {

TEST(Picture, DepthFollowsPaletteSize)
{
    EXPECT_EQ(bitsForPaletteSize(2), 1);
    EXPECT_EQ(bitsForPaletteSize(3), 4);
    EXPECT_EQ(bitsForPaletteSize(16), 4);
    EXPECT_EQ(bitsForPaletteSize(17), 8);
    EXPECT_EQ(bitsForPaletteSize(256), 8);
}

TEST(Picture, TrueColourFillReachesEveryPixel)
{
    const Picture picture = makeTrueColour(3, 2, {1, 2, 3});
    ASSERT_EQ(picture.pixels.size(), 18u);
    EXPECT_EQ(picture.colourAt(2, 1), (Rgb{1, 2, 3}));
}

} // namespace
} // namespace orvell::kit
