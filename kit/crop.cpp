/*
 * Copies the part of a rectangle that lies inside a picture, row by row, into a new picture that
 * keeps the depth and palette, so palette indices still mean the same colours.
 */
#include "crop.h"

#include <algorithm>

#include "kit/kiterror.h"

namespace orvell::kit {

Picture cropPicture(const Picture &picture, Rect rect)
{
    const Rect visible = rect.clippedTo(picture.width, picture.height);
    if (visible.isEmpty())
        throw KitError(KitErrorCode::InvalidRegion, "the rectangle lies outside the picture");
    Picture part;
    part.width = visible.width;
    part.height = visible.height;
    part.bitsPerPixel = picture.bitsPerPixel;
    part.palette = picture.palette;
    // The size and depth must be set before this, as the buffer's length is worked out from them.
    part.pixels.resize(part.pixelCount() * std::size_t(part.bytesPerPixel()));
    const std::size_t offset = std::size_t(visible.x) * std::size_t(picture.bytesPerPixel());
    for (int y = 0; y < part.height; ++y) {
        const std::uint8_t *from = picture.row(visible.y + y) + offset;
        std::copy(from, from + part.rowBytes(), part.row(y));
    }
    return part;
}

} // namespace orvell::kit
