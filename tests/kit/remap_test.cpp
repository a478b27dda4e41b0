/*
 * Maps true-colour pictures to a given palette or to the 15-bit grid and compares the result with
 * slow, plain answers. For palettes a brute-force search over the entries is the reference, pixel
 * by pixel; for the grid each channel value is held against all 32 levels. Since ties go to the
 * first entry, indices can be compared exactly, and not just distances. Further tests vary the
 * thread count and pass input that must be refused.
 */
#include "kit/remap.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace orvell::kit {
namespace {

// The levels are computed here from the formula, apart from the kit's own code, so that they can
// check it.
std::set<int> fifteenBitGrid()
{
    std::set<int> levels;
    for (int k = 0; k < 32; ++k)
        levels.insert(int(std::lround(k * 255.0 / 31.0)));
    return levels;
}

TEST(Remap, EveryPixelGetsItsNearestEntryAndThePaletteIsKept)
{
    const Picture picture = test::photoLike(48, 40);
    test::TestRandom random(3);
    // The counts lie at and around the steps in index depth: 2 entries take 1 bit, 3 and 16 take
    // 4, and 17 take 8.
    for (const std::size_t entries : {1, 2, 3, 16, 17, 200, 256}) {
        SCOPED_TRACE(entries);
        Palette palette;
        for (std::size_t i = 0; i < entries; ++i)
            palette.push_back(Rgb{std::uint8_t(random.below(256)), std::uint8_t(random.below(256)),
                                  std::uint8_t(random.below(256))});
        if (entries > 2)
            palette[1] = palette[entries - 1]; // a repeat: the first copy must win

        const Picture mapped = mapToPalette(picture, palette);
        EXPECT_EQ(mapped.palette, palette);
        EXPECT_EQ(mapped.bitsPerPixel, bitsForPaletteSize(entries));
        ASSERT_EQ(mapped.width, picture.width);
        ASSERT_EQ(mapped.height, picture.height);
        ASSERT_EQ(mapped.pixels.size(), picture.pixelCount());
        for (std::size_t i = 0; i < mapped.pixels.size(); ++i) {
            const Rgb c{picture.pixels[3 * i], picture.pixels[3 * i + 1], picture.pixels[3 * i + 2]};
            ASSERT_EQ(mapped.pixels[i], test::bruteNearest(palette, c)) << "pixel " << i;
        }
    }
}

TEST(Remap, CellsOneEntryIsNearestThroughoutMapAsTheirPixels)
{
    for (const test::PaletteCase &c : test::fewEntryCases()) {
        SCOPED_TRACE(c.name);
        // The call with a histogram made beforehand and the call without one must agree, here also
        // on 3 against 2 threads. Comparing with the brute-force search then rules out that both
        // are wrong in the same way.
        const Picture counted = mapToPalette(c.picture, c.palette, buildColourHistogram(c.picture, 6), 3);
        EXPECT_EQ(mapToPalette(c.picture, c.palette, 2).pixels, counted.pixels);
        ASSERT_EQ(counted.pixels.size(), c.picture.pixelCount());
        for (std::size_t i = 0; i < counted.pixels.size(); ++i) {
            const Rgb colour{c.picture.pixels[3 * i], c.picture.pixels[3 * i + 1],
                             c.picture.pixels[3 * i + 2]};
            ASSERT_EQ(counted.pixels[i], test::bruteNearest(c.palette, colour)) << "pixel " << i;
        }
    }
}

TEST(Remap, SameBytesWhateverTheThreadCountAndOnEveryRun)
{
    // Large enough (48 000 pixels) that the rows are shared among the threads.
    const Picture picture = test::photoLike(240, 200, 4);
    const Palette palette = test::spreadPalette(200);
    const Picture one = mapToPalette(picture, palette, 1);
    for (const int threads : {1, 2, 6, defaultThreadCount()}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(mapToPalette(picture, palette, threads).pixels, one.pixels);
    }
    // A sample is enough, as the search is slow. Steps of 97 do not divide the width of 240, so
    // the columns vary: pixel 291 is column 51 of row 1.
    for (std::size_t i = 0; i < picture.pixelCount(); i += 97)
        ASSERT_EQ(one.pixels[i], test::bruteNearest(palette, picture.colourAt(int(i) % 240, int(i) / 240)));
}

TEST(Remap, FifteenBitLevelIsTheNearestGridValue)
{
    const std::set<int> grid = fifteenBitGrid();
    ASSERT_EQ(grid.size(), 32u);
    for (int v = 0; v < 256; ++v) {
        const int level = nearestFifteenBitLevel(std::uint8_t(v));
        EXPECT_TRUE(grid.count(level)) << v;
        for (const int other : grid)
            EXPECT_LE(std::abs(level - v), std::abs(other - v)) << v << " nearer " << other;
    }
}

TEST(Remap, FifteenBitPictureStaysNearWithChannelsOnTheGrid)
{
    const Picture picture = test::photoLike(33, 17);
    const Picture mapped = mapToFifteenBit(picture);
    const std::set<int> grid = fifteenBitGrid();
    ASSERT_EQ(mapped.bitsPerPixel, 24);
    ASSERT_EQ(mapped.pixels.size(), picture.pixels.size());
    for (std::size_t i = 0; i < mapped.pixels.size(); ++i) {
        EXPECT_TRUE(grid.count(mapped.pixels[i])) << i;
        // Neighbouring levels are 8 or 9 apart, so the nearest one is at most 4 away.
        EXPECT_LE(std::abs(int(mapped.pixels[i]) - int(picture.pixels[i])), 4) << i;
    }
}

TEST(Remap, RejectsWrongPicturesAndPalettes)
{
    struct Case {
        const char *name;
        Picture picture;
        Palette palette;
        KitErrorCode code;
    };
    // Each case breaks one rule alone, so the code tells which check fired. A byte index reaches
    // 256 entries at most, which makes 257 the first size too large.
    const Case cases[] = {
        {"palettised picture", makePalettised(2, 2, {{1, 2, 3}}), {{1, 2, 3}}, KitErrorCode::InvalidDepth},
        {"empty palette", makeTrueColour(2, 2, {}), {}, KitErrorCode::InvalidPalette},
        {"257 entries", makeTrueColour(2, 2, {}), Palette(257), KitErrorCode::InvalidPalette},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)mapToPalette(c.picture, c.palette);
            FAIL() << "no error";
        } catch (const KitError &e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

} // namespace
} // namespace orvell::kit
