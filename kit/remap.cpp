#include "remap.h"

#include "kit/kiterror.h"
#include "kit/nearestcolour.h"

#include <string>

namespace orvell::kit {

namespace {

void requireTrueColour(const Picture &picture)
{
    if (picture.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "mapping colours needs a 24-bit picture");
    if (picture.pixels.size() != picture.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");
}

// Rows firstRow..endRow-1 only, so a caller may later share the rows of a picture among threads.
void mapRows(const Picture &in, Picture &out, NearestColour &nearest, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t *p = in.row(y);
        std::uint8_t *q = out.row(y);
        for (int x = 0; x < in.width; ++x, p += 3)
            q[x] = nearest.indexOf(Rgb{p[0], p[1], p[2]});
    }
}

} // namespace

Picture mapToPalette(const Picture &rgb24, const Palette &palette)
{
    requireTrueColour(rgb24);
    if (palette.size() > 256 || (palette.empty() && rgb24.pixelCount() > 0))
        throw KitError(KitErrorCode::InvalidPalette,
                       "a palette of " + std::to_string(palette.size()) + " entries, 1 to 256 allowed");
    Picture out = makePalettised(rgb24.width, rgb24.height, palette);
    if (rgb24.pixelCount() == 0)
        return out;
    NearestColour nearest(palette);
    mapRows(rgb24, out, nearest, 0, rgb24.height);
    return out;
}

Picture mapToFifteenBit(const Picture &rgb24)
{
    requireTrueColour(rgb24);
    Picture out = rgb24;
    for (std::uint8_t &channel : out.pixels)
        channel = nearestFifteenBitLevel(channel);
    return out;
}

} // namespace orvell::kit
