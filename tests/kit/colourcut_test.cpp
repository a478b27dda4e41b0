#include "kit/colourcut.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace orvell::kit {
namespace {

std::set<std::tuple<int, int, int>> distinctEntries(const Palette &palette)
{
    std::set<std::tuple<int, int, int>> entries;
    for (const Rgb c : palette)
        entries.insert({c.r, c.g, c.b});
    return entries;
}

TEST(ColourCut, TwoClustersGetTheirWeightedMeans)
{
    // Two tight groups far apart: the first cut parts them, and each entry is its group's mean.
    const std::vector<ColourCount> colours{
        {{10, 10, 10}, 3}, {{14, 10, 10}, 1}, {{200, 100, 50}, 2}, {{200, 104, 50}, 2}};
    const Palette expected{{11, 10, 10}, {200, 102, 50}};
    EXPECT_EQ(cutColours(colours, 2), expected);
}

TEST(ColourCut, EveryEntryIsUsedAndDistinctOnALine)
{
    // 256 greys one apart: a grid of cells four levels wide would give 64 entries at most.
    std::vector<ColourCount> greys;
    for (int level = 0; level < 256; ++level)
        greys.push_back(
            {{std::uint8_t(level), std::uint8_t(level), std::uint8_t(level)}, 1 + std::uint64_t(level % 3)});
    for (const int entries : {2, 16, 64, 236, 255}) {
        SCOPED_TRACE(entries);
        const Palette palette = cutColours(greys, entries);
        ASSERT_EQ(palette.size(), std::size_t(entries));
        EXPECT_EQ(distinctEntries(palette).size(), std::size_t(entries));
        for (const Rgb c : palette) {
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.g, c.b);
        }
    }
}

TEST(ColourCut, FewColoursEachGetTheirOwnEntry)
{
    const std::vector<ColourCount> colours{{{1, 2, 3}, 5}, {{1, 2, 4}, 1}, {{90, 2, 3}, 7}};
    const Palette palette = cutColours(colours, 8);
    EXPECT_EQ(distinctEntries(palette),
              (std::set<std::tuple<int, int, int>>{{1, 2, 3}, {1, 2, 4}, {90, 2, 3}}));
    EXPECT_TRUE(cutColours({}, 8).empty());
    EXPECT_EQ(cutColours({{{4, 5, 6}, 0}, {{7, 8, 9}, 2}}, 8), (Palette{{7, 8, 9}}));
}

TEST(ColourCut, NarrowGamutOnlyWhenTheGridHasTooFewCells)
{
    Picture ramp = makeTrueColour(256, 2, {});
    for (std::size_t i = 0; i < ramp.pixels.size(); ++i)
        ramp.pixels[i] = std::uint8_t(i / 3 % 256);
    // 64 cells of a 6-bit grid hold the ramp: too few for 64 entries, enough for 16.
    const std::optional<Palette> narrow = cutOfNarrowGamut(ramp, 64, 64, 6);
    ASSERT_TRUE(narrow.has_value());
    EXPECT_EQ(distinctEntries(*narrow).size(), 64u);
    EXPECT_FALSE(cutOfNarrowGamut(ramp, 16, 64, 6).has_value());
}

} // namespace
} // namespace orvell::kit
