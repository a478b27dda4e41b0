#include "colourhistogram.h"

#include "kit/kiterror.h"

#include <string>

namespace orvell::kit {

namespace {

// A grid cell's place in the list of cells found: 0 while it is empty, else its position plus one.
using Places = std::vector<std::uint32_t>;

// Counts the pixels into cells listed as they are first met. The places of a 6-bit grid take
// 1 MiB, which stays in a core's cache, where a grid of the cells themselves would take ten.
std::vector<ColourCell> cellsInOrderMet(const Picture &rgb24, const ColourHistogram &grid, Places &places)
{
    std::vector<ColourCell> cells;
    const int shift = 8 - grid.bitsPerChannel;
    const std::uint8_t *p = rgb24.pixels.data();
    const std::uint8_t *end = p + rgb24.pixels.size();
    for (; p != end; p += 3) {
        const unsigned r = p[0], g = p[1], b = p[2];
        const std::size_t index = grid.cellIndex(int(r >> shift), int(g >> shift), int(b >> shift));
        std::uint32_t &place = places[index];
        if (place == 0) {
            cells.push_back(ColourCell{std::uint32_t(index)});
            place = std::uint32_t(cells.size());
        }
        ColourCell &cell = cells[place - 1];
        ++cell.count;
        cell.sumR += r;
        cell.sumG += g;
        cell.sumB += b;
        cell.sumSquares += r * r + g * g + b * b;
    }
    return cells;
}

std::vector<ColourCell> inGridOrder(const std::vector<ColourCell> &met, const Places &places)
{
    std::vector<ColourCell> cells;
    cells.reserve(met.size());
    for (const std::uint32_t place : places)
        if (place != 0)
            cells.push_back(met[place - 1]);
    return cells;
}

} // namespace

ColourHistogram buildColourHistogram(const Picture &rgb24, int bitsPerChannel)
{
    if (rgb24.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "a colour histogram needs a 24-bit picture");
    if (rgb24.pixels.size() != rgb24.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");
    if (bitsPerChannel != 5 && bitsPerChannel != 6)
        throw KitError(KitErrorCode::InternalError,
                       "histogram grid of " + std::to_string(bitsPerChannel) + " bits a channel");

    ColourHistogram histogram;
    histogram.bitsPerChannel = bitsPerChannel;
    Places places(std::size_t(1) << (3 * bitsPerChannel), 0);
    histogram.cells = inGridOrder(cellsInOrderMet(rgb24, histogram, places), places);
    return histogram;
}

} // namespace orvell::kit
