/*
 * Checks the nearest palette entry search against a plain scan of the palette. The same question
 * is asked three ways: lazily, from cells prefilled by several threads, and from the coarse grid;
 * the last two need their prefill call before the first query. Equal distances must resolve to the
 * lowest index on every path, or the answers would differ. The later tests cover the table that
 * gives one entry for a whole histogram cell, and the errors for unusable input.
 */
#include "kit/nearestcolour.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace orvell::kit {
namespace {

// Both bounds are included: 120 and 135 ask for below(16). The braces around the three draws fix
// their order as red, green, blue, so a seed gives the same palette with every compiler.
Palette randomPalette(test::TestRandom &random, int entries, int lo = 0, int hi = 255)
{
    Palette palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(Rgb{std::uint8_t(lo + random.below(hi - lo + 1)),
                              std::uint8_t(lo + random.below(hi - lo + 1)),
                              std::uint8_t(lo + random.below(hi - lo + 1))});
    return palette;
}

// The cells of NearestColour's grid the cells of a histogram lie in, each once.
std::vector<std::uint32_t> gridCellsOf(const ColourHistogram &histogram)
{
    std::vector<std::uint32_t> cells;
    // A cell's corner stands for the whole cell here, which holds as long as no histogram cell
    // straddles two grid cells.
    for (const ColourCell &cell : histogram.cells)
        cells.push_back(NearestColour::cellOf(histogram.cornerOf(cell.index)));
    // unique drops only neighbouring equals, so the cells have to be sorted first.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

TEST(NearestColour, AgreesWithPlainScan)
{
    test::TestRandom random(42);
    Palette withRepeats = randomPalette(random, 40);
    // Puts a copy at 0 of the entry that now sits at 18; the next two lines add copies of entry 5
    // at 41 and 42. The lowest of each set must win.
    withRepeats.insert(withRepeats.begin(), withRepeats[17]);
    withRepeats.push_back(withRepeats[5]);
    withRepeats.push_back(withRepeats[5]);
    // White as the last of 256 entries packs as all ones bits, alone in the cells at white.
    Palette whiteLast = randomPalette(random, 255, 0, 200);
    whiteLast.push_back(Rgb{255, 255, 255});
    // Entries on a lattice of spacing 16 leave many colours exactly halfway between entries.
    Palette lattice;
    // Green falls as the index rises, so index order and colour order disagree. Green 247 is 8
    // away from both 255 (j = 0) and 239 (j = 1), and the tie must go to 255.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            lattice.push_back(Rgb{std::uint8_t(16 * i), std::uint8_t(255 - 16 * j), 128});
    struct Case {
        std::string name;
        Palette palette;
    };
    const std::vector<Case> cases{
        {"one entry", {{77, 1, 250}}},
        {"black and white", {{0, 0, 0}, {255, 255, 255}}},
        {"all one colour", Palette(9, Rgb{3, 3, 3})},
        {"with repeats", withRepeats},
        {"random 16", randomPalette(random, 16)},
        {"random 256", randomPalette(random, 256)},
        {"white last of 256", whiteLast},
        {"tight cluster", randomPalette(random, 200, 120, 135)},
        {"lattice", lattice},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NearestColour nearest(c.palette);
        std::vector<Rgb> queries;
        for (int i = 0; i < 20000; ++i)
            queries.push_back(Rgb{std::uint8_t(random.below(256)), std::uint8_t(random.below(256)),
                                  std::uint8_t(random.below(256))});
        // The eight corners of the colour cube, which random queries would hardly ever hit.
        for (const int r : {0, 255})
            for (const int g : {0, 255})
                for (const int b : {0, 255})
                    queries.push_back(Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        for (const Rgb entry : c.palette) {
            queries.push_back(entry);
            // Close neighbours of each entry; blue wraps around, so 250 becomes 2.
            queries.push_back(Rgb{entry.r, std::uint8_t(entry.g ^ 1), std::uint8_t(entry.b + 8)});
        }
        // Filled cell by cell as asked, filled whole first by several threads, and filled only
        // down to the coarse grid.
        NearestColour prefilled(c.palette), coarse(c.palette);
        std::vector<std::uint32_t> everyCell(NearestColour::kGridCells);
        std::iota(everyCell.begin(), everyCell.end(), 0u);
        prefilled.prefill(everyCell, 3);
        coarse.prefillCoarse(everyCell, 2);
        int wrong = 0;
        for (const Rgb q : queries) {
            const std::size_t expected = test::bruteNearest(c.palette, q);
            // wrong goes up on each mismatch, but only the first five are printed, so a broken
            // search does not flood the log.
            if ((nearest.indexOf(q) != expected || prefilled.filledIndexOf(q) != expected ||
                 coarse.coarseIndexOf(q) != expected) &&
                ++wrong <= 5)
                ADD_FAILURE() << "colour " << int(q.r) << "," << int(q.g) << "," << int(q.b) << ": index "
                              << int(nearest.indexOf(q)) << ", prefilled " << int(prefilled.filledIndexOf(q))
                              << ", coarse " << int(coarse.coarseIndexOf(q)) << ", scan " << expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(NearestColour, TiesGoToTheLowestIndex)
{
    // In the last two cases red 5 is halfway between 10 and 0, and the larger red comes first, so
    // index 0 shows that position decides and not colour value. Green 200 and blue 7 add the same
    // distance to both entries.
    const struct {
        Palette palette;
        Rgb colour;
        int index;
    } cases[] = {
        {{{10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 2, 0}},
         {1, 0, 0},
         2}, // a repeat answers as its first copy
        {{{10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 0}, 1}, // (0,0,0) and (0,2,0) at 1
        {{{10, 0, 0}, {0, 0, 0}}, {5, 0, 0}, 0},
        {{{10, 0, 0}, {0, 0, 0}}, {5, 200, 7}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b));
        // Asked lazily, and from a prefilled search, which compares a cell's entries at once.
        NearestColour lazy(c.palette), prefilled(c.palette);
        const std::uint32_t cell = NearestColour::cellOf(c.colour);
        // Only this one cell is filled, so filledIndexOf may be asked just for colours inside it.
        prefilled.prefill(std::span(&cell, 1), 1);
        EXPECT_EQ(lazy.indexOf(c.colour), c.index);
        EXPECT_EQ(prefilled.filledIndexOf(c.colour), c.index);
    }
}

TEST(NearestColour, PrefilledCellsAnswerAsLazilyFilledOnes)
{
    test::TestRandom random(7);
    const Palette palette = randomPalette(random, 100);
    std::vector<Rgb> colours;
    for (int i = 0; i < 3000; ++i)
        colours.push_back(Rgb{std::uint8_t(random.below(256)), std::uint8_t(random.below(256)),
                              std::uint8_t(random.below(256))});
    std::vector<std::uint32_t> cells;
    for (const Rgb c : colours)
        cells.push_back(NearestColour::cellOf(c));
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (const int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        // Fresh searches for each thread count, so that no cell filled in an earlier round can
        // hide a mistake in this one.
        NearestColour lazy(palette), prefilled(palette);
        prefilled.prefill(cells, threads);
        for (const Rgb c : colours)
            ASSERT_EQ(prefilled.filledIndexOf(c), lazy.indexOf(c));
    }
}

TEST(NearestColour, SharedEntryIsNearestEveryColourOfItsCell)
{
    for (const test::PaletteCase &c : test::fewEntryCases()) {
        SCOPED_TRACE(c.name);
        const ColourHistogram histogram = buildColourHistogram(c.picture, 6);
        NearestColour nearest(c.palette);
        nearest.prefill(gridCellsOf(histogram), 2);
        const std::vector<std::uint8_t> shared = nearest.sharedEntries(histogram);
        // The table has one byte for each cell of a histogram with 6 bits a channel, and is
        // indexed by cell below, so its size must be right before the loop.
        ASSERT_EQ(shared.size(), std::size_t(1) << 18);
        std::size_t sharedPixels = 0;
        for (const ColourCell &cell : histogram.cells) {
            const Rgb corner = histogram.cornerOf(cell.index);
            // The histogram and the search must number the fine cells alike, or the lookup below
            // would read another cell's entry.
            ASSERT_EQ(NearestColour::fineCellOf(corner), cell.index);
            const std::uint8_t entry = shared[cell.index];
            if (entry == NearestColour::kNoSharedEntry)
                continue;
            sharedPixels += cell.count;
            for (int i = 0; i < 64; ++i) {
                // The six bits of i hold the offsets within the 4 by 4 by 4 cell, two for each
                // channel: i = 27 gives red 1, green 2, blue 3.
                const Rgb colour{std::uint8_t(corner.r + (i >> 4)), std::uint8_t(corner.g + (i >> 2 & 3)),
                                 std::uint8_t(corner.b + (i & 3))};
                ASSERT_EQ(entry, test::bruteNearest(c.palette, colour))
                    << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
            }
        }
        // Without this a table that shares nothing would pass. Doubling avoids rounding: of 101
        // pixels, 50 are too few, though 101 / 2 would let them through.
        EXPECT_GE(2 * sharedPixels, c.picture.pixelCount());
        if (c.palette.size() == 1) {
            EXPECT_EQ(sharedPixels, c.picture.pixelCount());
        }
    }
}

TEST(NearestColour, SharedEntriesAreNothingWhereNoCellHasOne)
{
    // Every grey on a palette of every grey: each cell of the greys holds four of them.
    Picture greys = makeTrueColour(256, 160, {});
    // Three bytes make a pixel, so all three channels get the same value: byte 770 belongs to
    // pixel 256, which is grey 0 again. The cell starting at 8 then holds 8, 9, 10 and 11, each
    // nearest to its own entry.
    for (std::size_t i = 0; i < greys.pixels.size(); ++i)
        greys.pixels[i] = std::uint8_t(i / 3 % 256);
    Palette everyGrey;
    for (int v = 0; v < 256; ++v)
        everyGrey.push_back(Rgb{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    const ColourHistogram histogram = buildColourHistogram(greys, 6);
    NearestColour nearest(everyGrey);
    nearest.prefill(gridCellsOf(histogram), 2);
    EXPECT_TRUE(nearest.sharedEntries(histogram).empty());
    try {
        (void)nearest.sharedEntries(buildColourHistogram(greys, 5));
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::InternalError);
    }
}

TEST(NearestColour, RejectsEmptyAndOversizedPalettes)
{
    // The sizes just outside the accepted range; palettes of 1 and of 256 entries are used in
    // AgreesWithPlainScan.
    for (const std::size_t entries : {std::size_t(0), std::size_t(257)}) {
        SCOPED_TRACE(entries);
        try {
            const NearestColour nearest{Palette(entries)};
            FAIL() << "no error";
        } catch (const KitError &e) {
            EXPECT_EQ(e.code(), KitErrorCode::InvalidPalette);
        }
    }
}

} // namespace
} // namespace orvell::kit
