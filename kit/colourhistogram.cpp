#include "colourhistogram.h"

#include "kit/kiterror.h"

#include <string>

namespace orvell::kit {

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
    histogram.cells.resize(std::size_t(1) << (3 * bitsPerChannel));

    const int shift = 8 - bitsPerChannel;
    const std::uint8_t *p = rgb24.pixels.data();
    const std::uint8_t *end = p + rgb24.pixels.size();
    for (; p != end; p += 3) {
        const unsigned r = p[0], g = p[1], b = p[2];
        ColourCell &cell =
            histogram.cells[histogram.cellIndex(int(r >> shift), int(g >> shift), int(b >> shift))];
        if (cell.count++ == 0)
            ++histogram.occupiedCells;
        cell.sumR += r;
        cell.sumG += g;
        cell.sumB += b;
        cell.sumSquares += r * r + g * g + b * b;
    }
    return histogram;
}

} // namespace orvell::kit
