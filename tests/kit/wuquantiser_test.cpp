/*
 * Builds small pictures in memory and checks the palettes that wuPalette makes of them: the number
 * of entries, exact colours where nothing has to be merged, mean colours where merging is forced,
 * and the errors for input it refuses. No test relies on the order of the entries; palettes are
 * compared as sets of keys, or by looking for a colour in either place. The noise comes from a
 * generator with a fixed seed.
 */
#include "kit/wuquantiser.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvell::kit {
namespace {

// Turning a palette into a set drops both order and duplicates, so a set smaller than its palette
// reveals repeated entries.
std::set<std::uint32_t> keys(const Palette &palette)
{
    std::set<std::uint32_t> result;
    for (const Rgb c : palette)
        result.insert(test::colourKey(c));
    return result;
}

TEST(WuQuantiser, GivesAsManyEntriesAsAskedForARichPicture)
{
    const Picture picture = test::photoLike(96, 64);
    for (const int colours : {1, 2, 3, 16, 100, 236, 256}) {
        SCOPED_TRACE(colours);
        const Palette palette = wuPalette(picture, colours);
        EXPECT_EQ(palette.size(), std::size_t(colours));
        EXPECT_EQ(keys(palette).size(), palette.size()) << "repeated entries";
    }
}

TEST(WuQuantiser, PictureWithFewColoursGetsExactlyItsOwn)
{
    // Neighbouring colours in one grid cell must survive as two entries, not one cell mean.
    const Palette small{{10, 10, 10}, {11, 10, 10}, {250, 3, 90}, {0, 0, 0}, {255, 255, 255}};
    Palette full;
    // Red alone keeps the 256 colours distinct. Blue wraps modulo 256: i = 40 gives 280, stored as
    // 24.
    for (int i = 0; i < 256; ++i)
        full.push_back(Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
    struct Case {
        Palette colours;
        int asked;
    };
    // Each request is at least the number of colours present, so no case gives a reason to merge
    // any.
    for (const Case &c : {Case{{{17, 34, 51}}, 236}, Case{small, 5}, Case{small, 236}, Case{full, 256}}) {
        SCOPED_TRACE(c.colours.size());
        Picture picture = makeTrueColour(int(c.colours.size()), 3, {});
        for (int y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < c.colours.size(); ++x) {
                std::uint8_t *p = picture.row(y) + x * 3;
                p[0] = c.colours[x].r;
                p[1] = c.colours[x].g;
                p[2] = c.colours[x].b;
            }
        const Palette palette = wuPalette(picture, c.asked);
        EXPECT_EQ(palette.size(), c.colours.size());
        EXPECT_EQ(keys(palette), keys(c.colours));
    }
}

TEST(WuQuantiser, TwoClustersGetTheirMeans)
{
    // Two noisy clusters and two entries: each entry must be its cluster's mean colour.
    Picture picture = makeTrueColour(64, 32, {});
    test::TestRandom random(7);
    const Rgb centres[2] = {{40, 60, 200}, {220, 180, 20}};
    long sums[2][3] = {};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int cluster = x < 32 ? 0 : 1;
            const int v[3] = {centres[cluster].r + random.below(7) - 3,
                              centres[cluster].g + random.below(7) - 3,
                              centres[cluster].b + random.below(7) - 3};
            for (int c = 0; c < 3; ++c) {
                picture.row(y)[x * 3 + c] = std::uint8_t(v[c]);
                sums[cluster][c] += v[c];
            }
        }
    const Palette palette = wuPalette(picture, 2);
    ASSERT_EQ(palette.size(), 2u);
    // Each cluster fills 32 of the 64 columns in all 32 rows, so half is 1024 pixels.
    const long half = long(picture.pixelCount() / 2);
    for (const auto &sum : sums) {
        // Adding half / 2 first rounds to the nearest value: a sum of 41500 gives (41500 + 512) /
        // 1024 = 41, where plain division gives 40.
        const Rgb mean{std::uint8_t((sum[0] + half / 2) / half), std::uint8_t((sum[1] + half / 2) / half),
                       std::uint8_t((sum[2] + half / 2) / half)};
        EXPECT_TRUE(palette[0] == mean || palette[1] == mean)
            << int(mean.r) << "," << int(mean.g) << "," << int(mean.b);
    }
}

TEST(WuQuantiser, EmptyPictureGetsEmptyPalette)
{
    EXPECT_TRUE(wuPalette(makeTrueColour(0, 0, {}), 16).empty());
}

TEST(WuQuantiser, RejectsBadCountsAndPalettisedPictures)
{
    const Picture picture = test::photoLike(8, 8);
    for (const int colours : {0, -3, 257}) {
        SCOPED_TRACE(colours);
        try {
            (void)wuPalette(picture, colours);
            // FAIL() returns from the test, so the counts after an accepted one are not tried.
            FAIL() << "no error";
        } catch (const KitError &e) {
            EXPECT_EQ(e.code(), KitErrorCode::InvalidColourCount);
        }
    }
    // The count of 16 is valid, which leaves the picture's depth as the reason for the error.
    try {
        (void)wuPalette(makePalettised(2, 2, {{1, 1, 1}}), 16);
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::InvalidDepth);
    }
}

} // namespace
} // namespace orvell::kit
