#include "engine/tiling.h"

#include <gtest/gtest.h>

namespace orvell::engine {
namespace {

struct GridRow {
    int fromN;
    int toN;
    int k;
    int tileWidth;
    int tileHeight;
    int firstNBelow; // the smallest n that puts pictures below the k-th row, 0 for none
    int extraRowTop;
};

// The grid for every n from 1 to 100, as a user of the palette run sees it.
constexpr GridRow kGrid[] = {
    {1, 2, 1, 800, 600, 2, 600},    {3, 6, 2, 400, 300, 5, 600},    {7, 12, 3, 266, 200, 10, 600},
    {13, 20, 4, 200, 150, 17, 600}, {21, 30, 5, 160, 120, 26, 600}, {31, 42, 6, 133, 100, 37, 600},
    {43, 56, 7, 114, 85, 50, 595},  {57, 72, 8, 100, 75, 65, 600},  {73, 90, 9, 88, 66, 82, 594},
    {91, 100, 10, 80, 60, 0, 0},
};

// Where picture j lands by the run's advance rule.
std::pair<int, int> tileOf(int j, const TileGeometry &grid)
{
    int x = 0, y = 0;
    for (int i = 0; i < j; ++i) {
        x += grid.tileWidth;
        if (x > kCanvasWidth - grid.tileWidth) {
            x = 0;
            y += grid.tileHeight;
        }
    }
    return {x, y};
}

TEST(Tiling, EveryPictureCountFromOneToAHundred)
{
    for (const GridRow &row : kGrid)
        for (int n = row.fromN; n <= row.toN; ++n) {
            SCOPED_TRACE(testing::Message() << "n = " << n);
            const TileGeometry grid = tileGeometry(n);
            EXPECT_EQ(grid.tilesAcross, row.k);
            EXPECT_EQ(grid.tilesDown, row.k);
            EXPECT_EQ(grid.tileWidth, row.tileWidth);
            EXPECT_EQ(grid.tileHeight, row.tileHeight);
            const bool below = row.firstNBelow != 0 && n >= row.firstNBelow;
            const auto [x, y] = tileOf(n - 1, grid);
            if (below) {
                EXPECT_EQ(tileOf(row.k * row.k, grid), std::make_pair(0, row.extraRowTop));
            } else {
                EXPECT_LT(y, row.k * row.tileHeight);
            }
            EXPECT_EQ(x, ((n - 1) % row.k) * row.tileWidth) << "k tiles a row";
        }
}

} // namespace
} // namespace orvell::engine
