#include "kit/colourhistogram.h"
#include "kit/wuquantiser.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <map>

namespace orvell::kit {
namespace {

TEST(ColourHistogram, CellsHoldExactCountsAndSums)
{
    // Large enough (160 000 pixels) for the count to be shared among threads on the 5-bit grid.
    const Picture picture = test::photoLike(400, 400);
    for (const int bits : {5, 6}) {
        std::map<std::size_t, ColourCell> expected;
        const int shift = 8 - bits;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Rgb c = picture.colourAt(x, y);
                const std::size_t index = (std::size_t(c.r >> shift) << (2 * bits)) |
                                          (std::size_t(c.g >> shift) << bits) | std::size_t(c.b >> shift);
                ColourCell &cell = expected[index];
                ++cell.count;
                cell.sumR += c.r;
                cell.sumG += c.g;
                cell.sumB += c.b;
                cell.sumSquares += std::uint64_t(c.r * c.r + c.g * c.g + c.b * c.b);
            }

        for (const int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << threads << " threads");
            const WuGrid grid(picture, bits, threads);
            const ColourHistogram &histogram = grid.histogram();
            EXPECT_EQ(histogram.bitsPerChannel, bits);
            ASSERT_EQ(histogram.occupiedCells(), expected.size());
            auto want = expected.begin();
            for (const ColourCell &cell : histogram.cells) {
                // Both lists run in ascending cell order, so each cell meets its own expectation.
                EXPECT_EQ(cell.index, want->first);
                EXPECT_EQ(cell.count, want->second.count) << cell.index;
                EXPECT_EQ(cell.sumR, want->second.sumR) << cell.index;
                EXPECT_EQ(cell.sumG, want->second.sumG) << cell.index;
                EXPECT_EQ(cell.sumB, want->second.sumB) << cell.index;
                EXPECT_EQ(cell.sumSquares, want->second.sumSquares) << cell.index;
                ++want;
            }
        }
    }
}

TEST(ColourHistogram, CellOfMatchesCellIndex)
{
    const WuGrid grid(makeTrueColour(1, 1, {200, 13, 77}), 6);
    const ColourHistogram &histogram = grid.histogram();
    EXPECT_EQ(histogram.cellOf({200, 13, 77}), histogram.cellIndex(50, 3, 19));
    ASSERT_EQ(histogram.occupiedCells(), 1u);
    EXPECT_EQ(histogram.cells[0].index, histogram.cellIndex(50, 3, 19));
    EXPECT_EQ(histogram.cells[0].count, 1u);
}

TEST(ColourHistogram, RejectsPalettisedPicturesAndOtherGrids)
{
    try {
        const WuGrid grid(makePalettised(2, 2, {{0, 0, 0}, {9, 9, 9}}), 5);
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::InvalidDepth);
    }
    for (const int bits : {4, 7})
        EXPECT_THROW(WuGrid(makeTrueColour(2, 2, {}), bits), KitError) << bits;
}

} // namespace
} // namespace orvell::kit
