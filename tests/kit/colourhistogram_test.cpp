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
        ASSERT_EQ(histogram.cells.size(), std::size_t(1) << (3 * bits));
        std::size_t occupied = 0;
        for (std::size_t i = 0; i < histogram.cells.size(); ++i) {
            const ColourCell &cell = histogram.cells[i];
            if (cell.count == 0)
                continue;
            ++occupied;
            const ColourCell &want = expected[i];
            EXPECT_EQ(cell.count, want.count) << i;
            EXPECT_EQ(cell.sumR, want.sumR) << i;
            EXPECT_EQ(cell.sumG, want.sumG) << i;
            EXPECT_EQ(cell.sumB, want.sumB) << i;
            EXPECT_EQ(cell.sumSquares, want.sumSquares) << i;
        }
        EXPECT_EQ(occupied, expected.size());
    }
}

TEST(ColourHistogram, CellOfMatchesCellIndex)
{
    const ColourHistogram histogram = buildColourHistogram(makeTrueColour(1, 1, {200, 13, 77}), 6);
    EXPECT_EQ(histogram.cellOf({200, 13, 77}), histogram.cellIndex(50, 3, 19));
    EXPECT_EQ(histogram.cells[histogram.cellIndex(50, 3, 19)].count, 1u);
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
