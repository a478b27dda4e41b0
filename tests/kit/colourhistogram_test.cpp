#include "kit/colourhistogram.h"

#include "colourtestpictures.h"
#include "kit/kiterror.h"

#include <gtest/gtest.h>

#include <map>

namespace orvell::kit {
namespace {

TEST(ColourHistogram, CellsHoldExactCountsAndSums)
{
    const Picture picture = test::photoLike(40, 30);
    for (const int bits : {5, 6}) {
        SCOPED_TRACE(bits);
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

        const ColourHistogram histogram = buildColourHistogram(picture, bits);
        ASSERT_EQ(histogram.occupiedCells(), expected.size());
        auto want = expected.begin();
        for (const ColourCell &cell : histogram.cells) {
            // Both lists run in ascending cell order, so each cell meets its own expectation.
            SCOPED_TRACE(cell.index);
            EXPECT_EQ(cell.index, want->first);
            EXPECT_EQ(cell.count, want->second.count);
            EXPECT_EQ(cell.sumR, want->second.sumR);
            EXPECT_EQ(cell.sumG, want->second.sumG);
            EXPECT_EQ(cell.sumB, want->second.sumB);
            EXPECT_EQ(cell.sumSquares, want->second.sumSquares);
            ++want;
        }
    }
}

TEST(ColourHistogram, CellOfMatchesCellIndex)
{
    const ColourHistogram histogram = buildColourHistogram(makeTrueColour(1, 1, {200, 13, 77}), 6);
    EXPECT_EQ(histogram.cellOf({200, 13, 77}), histogram.cellIndex(50, 3, 19));
    ASSERT_EQ(histogram.occupiedCells(), 1u);
    EXPECT_EQ(histogram.cells[0].index, histogram.cellIndex(50, 3, 19));
    EXPECT_EQ(histogram.cells[0].count, 1u);
}

TEST(ColourHistogram, RejectsPalettisedPicturesAndOtherGrids)
{
    try {
        (void)buildColourHistogram(makePalettised(2, 2, {{0, 0, 0}, {9, 9, 9}}), 5);
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::InvalidDepth);
    }
    for (const int bits : {4, 7})
        EXPECT_THROW((void)buildColourHistogram(makeTrueColour(2, 2, {}), bits), KitError) << bits;
}

} // namespace
} // namespace orvell::kit
