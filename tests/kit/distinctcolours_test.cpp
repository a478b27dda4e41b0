/*
 * Checks the exact count of a picture's colours against a limit: when they fit, a list comes back
 * sorted by rising red first, otherwise an empty optional. Most pictures are small repeating
 * stripes whose colours and counts are known by hand. A photo-like one is counted separately by a
 * test helper.
 */
#include "kit/distinctcolours.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

namespace orvell::kit {
namespace {

// One row that cycles through the list, so each entry fills exactly `repeats` pixels and a colour
// listed twice gets twice as many.
Picture stripes(const Palette &colours, int repeats)
{
    Picture picture = makeTrueColour(int(colours.size()) * repeats, 1, {});
    for (int x = 0; x < picture.width; ++x) {
        const Rgb c = colours[std::size_t(x) % colours.size()];
        picture.pixels[std::size_t(x) * 3] = c.r;
        picture.pixels[std::size_t(x) * 3 + 1] = c.g;
        picture.pixels[std::size_t(x) * 3 + 2] = c.b;
    }
    return picture;
}

TEST(DistinctColours, GivesSortedColoursUpToTheLimit)
{
    // Two of the colours share every coarse grid cell, so only an exact count tells them apart.
    const Picture picture = stripes({{9, 200, 3}, {8, 200, 3}, {0, 0, 0}, {255, 1, 2}}, 5);
    const Palette sorted{{0, 0, 0}, {8, 200, 3}, {9, 200, 3}, {255, 1, 2}};
    struct Case {
        std::size_t limit;
        bool fits;
    };
    // The limit is inclusive: four colours fit in 4 but not in 3. A limit of 0 allows no colours
    // at all rather than lifting the limit.
    for (const Case &c : {Case{3, false}, Case{4, true}, Case{1000, true}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        const std::optional<Palette> colours = distinctColours(picture, c.limit);
        ASSERT_EQ(colours.has_value(), c.fits);
        if (c.fits) {
            EXPECT_EQ(*colours, sorted);
        }
    }
}

TEST(DistinctColours, CountsAPhotoLikePictureExactly)
{
    const Picture picture = test::photoLike(64, 48);
    const std::size_t count = test::shownColours(picture).size();
    // Without more than 256 colours the refusal at 256 below would prove nothing.
    ASSERT_GT(count, 256u);
    EXPECT_FALSE(distinctColours(picture, 256).has_value());
    EXPECT_FALSE(distinctColours(picture, count - 1).has_value());
    const std::optional<Palette> all = distinctColours(picture, count);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), count);
}

TEST(DistinctColours, CountsEachColoursPixels)
{
    // Runs of one colour and colours coming back after others, which a count must both add up.
    const Picture picture = stripes({{7, 7, 7}, {7, 7, 7}, {0, 255, 0}, {7, 7, 7}, {1, 0, 0}}, 3);
    // The five stripes hold three distinct colours; {7, 7, 7} takes three stripes in each of three
    // repeats, hence 9 pixels.
    const std::optional<std::vector<ColourCount>> counts = distinctColourCounts(picture, 3);
    ASSERT_TRUE(counts.has_value());
    const std::vector<ColourCount> expected{{{0, 255, 0}, 3}, {{1, 0, 0}, 3}, {{7, 7, 7}, 9}};
    EXPECT_EQ(*counts, expected);
    EXPECT_FALSE(distinctColourCounts(picture, 2).has_value());
}

TEST(DistinctColours, EmptyPictureHasNoColours)
{
    // Nothing to count fits even a limit of 0, and the empty list must stay distinct from the
    // empty optional of a refusal.
    const std::optional<Palette> colours = distinctColours(makeTrueColour(0, 0, {}), 0);
    ASSERT_TRUE(colours.has_value());
    EXPECT_TRUE(colours->empty());
}

TEST(DistinctColours, RejectsPalettisedPictures)
{
    EXPECT_THROW((void)distinctColours(makePalettised(1, 1, {{1, 2, 3}}), 4), KitError);
}

} // namespace
} // namespace orvell::kit
