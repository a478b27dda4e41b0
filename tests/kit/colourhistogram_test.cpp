/*
 * Checks that a colour histogram holds exact counts and sums whichever way it is built. A plain
 * recount of the pixels serves as the reference, and the histograms counted on one or four
 * threads, in bands, or coarsened from a finer grid must equal it cell by cell. The remaining
 * tests pin how a colour maps to its cell index and which pictures and grids are refused.
 */
#include "kit/colourhistogram.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvell::kit {
namespace {

// The non-empty cells of the grid, in grid order, counted by plain sums over the pixels.
std::vector<ColourCell> countedCells(const Picture &picture, int bits)
{
    // One slot for every possible cell: 32,768 at 5 bits a channel, 262,144 at 6.
    std::vector<ColourCell> grid(std::size_t(1) << (3 * bits), ColourCell{});
    const int shift = 8 - bits;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.colourAt(x, y);
            // Red takes the highest bits, then green, then blue. At 6 bits {200, 13, 77} shifts
            // down to 50, 3, 19 and lands at 50 * 4096 + 3 * 64 + 19 = 205011.
            const std::size_t index = (std::size_t(c.r >> shift) << (2 * bits)) |
                                      (std::size_t(c.g >> shift) << bits) | std::size_t(c.b >> shift);
            ColourCell &cell = grid[index];
            // Stored in the cell because erasing the empty ones below moves cells away from their
            // grid positions.
            cell.index = std::uint32_t(index);
            ++cell.count;
            cell.sumR += c.r;
            cell.sumG += c.g;
            cell.sumB += c.b;
            // The squares add up to at most 3 * 255 * 255 = 195075, so the int arithmetic cannot
            // overflow before the widening.
            cell.sumSquares += std::uint64_t(c.r * c.r + c.g * c.g + c.b * c.b);
        }
    std::erase_if(grid, [](const ColourCell &cell) { return cell.count == 0; });
    return grid;
}

void expectCells(const ColourHistogram &histogram, int bits, const std::vector<ColourCell> &expected)
{
    EXPECT_EQ(histogram.bitsPerChannel, bits);
    // Must stop here on a mismatch, since the loop indexes both lists by the expected size.
    ASSERT_EQ(histogram.occupiedCells(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ColourCell &cell = histogram.cells[i], &want = expected[i];
        ASSERT_EQ(cell.index, want.index) << i;
        EXPECT_EQ(cell.count, want.count) << cell.index;
        EXPECT_EQ(cell.sumR, want.sumR) << cell.index;
        EXPECT_EQ(cell.sumG, want.sumG) << cell.index;
        EXPECT_EQ(cell.sumB, want.sumB) << cell.index;
        EXPECT_EQ(cell.sumSquares, want.sumSquares) << cell.index;
    }
}

// The picture's rows counted in bands of one row, then of seven, then of the rest.
ColourHistogram countedInBands(const Picture &picture, int bits)
{
    ColourCounter counter(bits);
    int y = 0;
    // The picture needs more than 8 rows for the last band to hold any; 1400 rows split into 1, 7
    // and 1392.
    for (const int rows : {1, 7, picture.height - 8}) {
        counter.add({picture.row(y), std::size_t(rows) * picture.rowBytes()});
        y += rows;
    }
    return counter.histogram();
}

TEST(ColourHistogram, CellsHoldExactCountsAndSums)
{
    // Large enough (2.24 million pixels) for the count to be shared among threads.
    const Picture picture = test::photoLike(1600, 1400);
    const struct {
        const char *name;
        std::function<ColourHistogram(int bits)> count;
    } ways[] = {
        {"on one thread", [&](int bits) { return buildColourHistogram(picture, bits, 1); }},
        {"on four threads", [&](int bits) { return buildColourHistogram(picture, bits, 4); }},
        {"band by band", [&](int bits) { return countedInBands(picture, bits); }},
        {"on the 6-bit grid, coarsened",
         [&](int bits) { return coarsened(buildColourHistogram(picture, 6), bits); }},
    };
    // At 5 bits coarsening merges up to eight 6-bit cells into one; at 6 it is asked for the grid
    // it already has.
    for (const int bits : {5, 6}) {
        const std::vector<ColourCell> expected = countedCells(picture, bits);
        for (const auto &way : ways) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << way.name);
            expectCells(way.count(bits), bits, expected);
        }
    }
}

TEST(ColourHistogram, CellOfMatchesCellIndex)
{
    const ColourHistogram histogram = buildColourHistogram(makeTrueColour(1, 1, {200, 13, 77}), 6);
    // Each channel loses its low two bits: 200 / 4 = 50, 13 / 4 = 3, 77 / 4 = 19.
    EXPECT_EQ(histogram.cellOf({200, 13, 77}), histogram.cellIndex(50, 3, 19));
    ASSERT_EQ(histogram.occupiedCells(), 1u);
    EXPECT_EQ(histogram.cells[0].index, histogram.cellIndex(50, 3, 19));
    EXPECT_EQ(histogram.cells[0].count, 1u);
}

TEST(ColourHistogram, RejectsPalettisedPicturesAndOtherGrids)
{
    // Caught by hand because EXPECT_THROW checks only the type, not the error code.
    try {
        (void)buildColourHistogram(makePalettised(2, 2, {{0, 0, 0}, {9, 9, 9}}), 5);
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::InvalidDepth);
    }
    for (const int bits : {4, 7})
        EXPECT_THROW((void)buildColourHistogram(makeTrueColour(2, 2, {}), bits), KitError) << bits;
    // A 5-bit cell keeps only totals, which cannot tell how its pixels would divide among finer
    // cells.
    EXPECT_THROW((void)coarsened(buildColourHistogram(makeTrueColour(2, 2, {}), 5), 6), KitError);
}

} // namespace
} // namespace orvell::kit
