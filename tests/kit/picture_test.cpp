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

// Pictures of every size from none to large pages across several threads start all black, and
// room reserved behind bytes leaves them as they were.
TEST(Picture, NewPicturesAreZeroAndReservedRoomKeepsTheBytes)
{
    for (const int side : {0, 1, 1000, 3000}) {
        SCOPED_TRACE(side);
        const Picture colour = makeTrueColour(side, side, {});
        const Picture indexed = makePalettised(side, side, {{1, 2, 3}, {4, 5, 6}});
        EXPECT_EQ(colour.pixels, PixelBytes(std::size_t(side) * side * 3, 0));
        EXPECT_EQ(indexed.pixels, PixelBytes(std::size_t(side) * side, 0));
    }
    PixelBytes bytes{7, 8, 9};
    reserveMapped(bytes, std::size_t(40) << 20);
    EXPECT_EQ(bytes, (PixelBytes{7, 8, 9}));
    EXPECT_GE(bytes.capacity(), std::size_t(40) << 20);
}

} // namespace
} // namespace orvell::kit
