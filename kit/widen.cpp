/*
 * Turns palette indices into RGB triples by looking each one up in the palette.
 */
#include "widen.h"

namespace orvell::kit {

Picture widenToTrueColour(const Picture &picture)
{
    if (!picture.hasPalette())
        return picture;
    Picture wide = makeTrueColour(picture.width, picture.height, Rgb{});
    std::uint8_t *out = wide.pixels.data();
    const Rgb kBlack{};
    for (std::uint8_t index : picture.pixels) {
        // An index past the palette's end becomes black instead of reading outside it.
        const Rgb c = index < picture.palette.size() ? picture.palette[index] : kBlack;
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
    }
    return wide;
}

} // namespace orvell::kit
