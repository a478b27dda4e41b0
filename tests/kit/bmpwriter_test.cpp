/*
 * Checks the bytes that bmpBytes produces for tiny pictures against offsets and rows worked out by
 * hand. The two helpers read little-endian header fields out of the byte vector, and the tests
 * share no other state. One test covers true colour, one the palettised depths of 1, 4 and 8 bits,
 * and the last derives the headerless layout from the file layout.
 */
#include "kit/bmpwriter.h"

#include <gtest/gtest.h>

namespace orvell::kit {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    // Each byte is widened to unsigned before its shift, since a promoted int shifted by 24 could
    // reach the sign bit.
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t le16(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

TEST(BmpWriter, TrueColourRowsAreBgrPaddedAndBottomUp)
{
    Picture picture = makeTrueColour(3, 2, {});
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i + 1);
    const std::vector<std::uint8_t> bmp = bmpBytes(picture, BmpLayout::File);

    const std::size_t stride = 12; // 9 bytes of pixels padded to 4
    // The size is asserted, not merely expected, because the reads below index the vector
    // unchecked.
    ASSERT_EQ(bmp.size(), 14 + 40 + 2 * stride);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 3u);
    EXPECT_EQ(le32(bmp, 22), 2u);
    EXPECT_EQ(le16(bmp, 26), 1u);
    EXPECT_EQ(le16(bmp, 28), 24u);
    EXPECT_EQ(le32(bmp, 30), 0u);
    EXPECT_EQ(le32(bmp, 34), 2 * stride);
    EXPECT_EQ(le32(bmp, 46), 0u);

    // The file's first row is the picture's last: 10 11 12 | 13 14 15 | 16 17 18 as BGR.
    const std::vector<std::uint8_t> bottom(bmp.begin() + 54, bmp.begin() + 54 + long(stride));
    EXPECT_EQ(bottom, (std::vector<std::uint8_t>{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0}));
    EXPECT_EQ(bmp[54 + stride], 3);
    EXPECT_EQ(bmp[54 + stride + 2], 1);
}

TEST(BmpWriter, PalettisedKeepsDepthAndEveryPaletteEntry)
{
    const Palette palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // Pixels hold one index per byte; firstRow is the packed row, leftmost pixel in the highest
    // bits, padded to four bytes. At 4 bits {2, 1, 0} gives 0x21 0x00, and at 1 bit {1, 0, 1}
    // gives 1010 0000, which is 0xA0.
    const struct {
        int bits;
        PixelBytes pixels;
        std::vector<std::uint8_t> firstRow;
    } cases[] = {
        {8, {0, 1, 2}, {0, 1, 2, 0}},
        {4, {2, 1, 0}, {0x21, 0x00, 0, 0}},
        {1, {1, 0, 1}, {0xA0, 0, 0, 0}},
        {4, {1, 2, 0, 1, 2}, {0x12, 0x01, 0x20, 0}},
        {4, {2, 0, 1, 1}, {0x20, 0x11, 0, 0}},
        {1, {1, 0, 1, 1, 0, 0, 1, 0, 1, 1}, {0xB2, 0xC0, 0, 0}},
        {1, {0, 1, 1, 1, 0, 1, 0, 1}, {0x75, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        // One bit can index only two entries, so that depth gets a shorter palette.
        Picture picture =
            makePalettised(int(c.pixels.size()), 1, c.bits == 1 ? Palette{palette[0], palette[1]} : palette);
        picture.bitsPerPixel = c.bits;
        picture.pixels = c.pixels;
        const std::vector<std::uint8_t> bmp = bmpBytes(picture, BmpLayout::File);
        const std::size_t entries = picture.palette.size();
        EXPECT_EQ(le16(bmp, 28), unsigned(c.bits));
        EXPECT_EQ(le32(bmp, 46), entries);
        EXPECT_EQ(le32(bmp, 10), 54 + 4 * entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t at = 54 + 4 * i;
            EXPECT_EQ((Rgb{bmp[at + 2], bmp[at + 1], bmp[at]}), picture.palette[i]);
            EXPECT_EQ(bmp[at + 3], 0);
        }
        const auto start = bmp.begin() + long(54 + 4 * entries);
        // The picture is one row high, so everything after the palette is that row; with three
        // entries it starts at 54 + 12 = 66.
        EXPECT_EQ(std::vector<std::uint8_t>(start, bmp.end()), c.firstRow);
    }
}

TEST(BmpWriter, DibLayoutDropsOnlyTheFileHeader)
{
    const Picture picture = makePalettised(5, 3, {{1, 2, 3}, {4, 5, 6}});
    const std::vector<std::uint8_t> bmp = bmpBytes(picture, BmpLayout::File);
    const std::vector<std::uint8_t> dib = bmpBytes(picture, BmpLayout::HeaderlessDib);
    EXPECT_EQ(dib, std::vector<std::uint8_t>(bmp.begin() + 14, bmp.end()));
    EXPECT_EQ(le32(dib, 0), 40u);
}

} // namespace
} // namespace orvell::kit
