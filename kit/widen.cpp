#include "widen.h"

namespace orvell::kit {

Picture widenToTrueColour(const Picture &picture)
{
    if (!picture.hasPalette())
        return picture;
    Picture wide;
    wide.width = picture.width;
    wide.height = picture.height;
    wide.bitsPerPixel = 24;
    reserveMapped(wide.pixels, picture.pixelCount() * 3);
    wide.pixels.resize(picture.pixelCount() * 3);
    std::uint8_t *out = wide.pixels.data();
    const Rgb kBlack{};
    for (std::uint8_t index : picture.pixels) {
        const Rgb c = index < picture.palette.size() ? picture.palette[index] : kBlack;
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
    }
    return wide;
}

} // namespace orvell::kit
