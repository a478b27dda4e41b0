/*
 * Checks the two halves of showing a photo upright: orientationOfExif reads the orientation number
 * from an EXIF block, and turnedUpright turns or mirrors a picture by such a number. Pictures of
 * letters make each turn readable as a string, and the EXIF blocks are put together byte by byte
 * in either byte order. A block without a usable tag reads as 0, which turnedUpright treats as
 * leaving the picture alone.
 */
#include "kit/orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvell::kit {
namespace {

// A 3 × 2 picture whose pixels are the letters a..f, row by row, as 24-bit grey levels.
Picture lettered()
{
    Picture picture = makeTrueColour(3, 2, {});
    // The letter goes into all three channels, which lets lettersOf read it back from red alone.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            picture.pixels[3 * i + c] = std::uint8_t('a' + i);
    return picture;
}

// The letters of a picture row by row, rows parted by '/'.
std::string lettersOf(const Picture &picture)
{
    std::string letters;
    for (int y = 0; y < picture.height; ++y) {
        if (y > 0)
            letters += '/';
        for (int x = 0; x < picture.width; ++x)
            letters += char(picture.colourAt(x, y).r);
    }
    return letters;
}

TEST(Orientation, EachTagTurnsTheStoredPictureUpright)
{
    struct Case {
        int orientation;
        const char *upright;
    };
    // Values 5 to 8 swap width and height. For 6 the picture turns a quarter clockwise, so the
    // left column a, d read from the bottom becomes the top row "da". The values 0 and 9 lie
    // outside 1 to 8 and change nothing.
    const Case cases[] = {
        {0, "abc/def"},  {1, "abc/def"},  {2, "cba/fed"},  {3, "fed/cba"},  {4, "def/abc"},
        {5, "ad/be/cf"}, {6, "da/eb/fc"}, {7, "fc/eb/da"}, {8, "cf/be/ad"}, {9, "abc/def"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(lettersOf(turnedUpright(lettered(), c.orientation)), c.upright);
    }
}

TEST(Orientation, PalettisedPictureKeepsItsPaletteAndDepth)
{
    Picture picture = makePalettised(2, 1, {{1, 1, 1}, {2, 2, 2}});
    picture.pixels = {0, 1};
    const Picture upright = turnedUpright(picture, 6);
    EXPECT_EQ(upright.width, 1);
    EXPECT_EQ(upright.height, 2);
    EXPECT_EQ(upright.palette, picture.palette);
    EXPECT_EQ(upright.bitsPerPixel, picture.bitsPerPixel);
    EXPECT_EQ(upright.pixels, (PixelBytes{0, 1}));
}

// An APP1 payload: "Exif", a TIFF header of the byte order and one IFD with the given entries.
std::vector<std::uint8_t> exifBlock(bool bigEndian, std::vector<std::vector<std::uint16_t>> entries)
{
    std::vector<std::uint8_t> out{'E', 'x', 'i', 'f', 0, 0};
    const auto u16 = [&](std::uint32_t v) {
        if (bigEndian) {
            out.push_back(std::uint8_t(v >> 8));
            out.push_back(std::uint8_t(v));
        } else {
            out.push_back(std::uint8_t(v));
            out.push_back(std::uint8_t(v >> 8));
        }
    };
    const auto u32 = [&](std::uint32_t v) {
        bigEndian ? (u16(v >> 16), u16(v & 0xFFFF)) : (u16(v & 0xFFFF), u16(v >> 16));
    };
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    // The offset of the IFD counts from the byte order mark, not from "Exif": 2 + 2 + 4 bytes of
    // header put it at 8.
    u32(8);
    u16(std::uint32_t(entries.size()));
    for (const auto &e : entries) { // tag, type, count, value
        u16(e[0]);
        u16(e[1]);
        u32(e[2]);
        u16(e[3]);
        // The value field is four bytes wide and a 16-bit value fills its first two in either byte
        // order, so the padding comes after it.
        u16(0);
    }
    u32(0);
    return out;
}

TEST(Orientation, ReadsTheTagOfAnExifBlock)
{
    struct Case {
        const char *name;
        std::vector<std::uint8_t> block;
        int orientation;
    };
    const std::vector<std::uint16_t> widthTag{0x0100, 3, 1, 640};
    std::vector<std::uint8_t> cut = exifBlock(false, {widthTag, {0x0112, 3, 1, 6}});
    // An entry takes 12 bytes and the closing offset 4. Dropping 12 leaves just the tag and type
    // of the orientation entry, while the count still promises two entries.
    cut.resize(cut.size() - 12);
    const Case cases[] = {
        {"little-endian", exifBlock(false, {{0x0112, 3, 1, 6}}), 6},
        {"big-endian after another tag", exifBlock(true, {widthTag, {0x0112, 3, 1, 8}}), 8},
        {"no orientation tag", exifBlock(false, {widthTag}), 0},
        {"tag out of range", exifBlock(false, {{0x0112, 3, 1, 9}}), 0},
        {"tag of the wrong type", exifBlock(true, {{0x0112, 4, 1, 6}}), 0},
        {"entry cut short", cut, 0},
        {"not EXIF", {'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}, 0},
        {"empty", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orientationOfExif(c.block), c.orientation);
    }
}

} // namespace
} // namespace orvell::kit
