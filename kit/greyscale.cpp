/*
 * Turns a picture into an 8-bit one whose index is the grey level, through a lookup table when the
 * source has a palette and pixel by pixel when it holds three bytes each.
 */
#include "greyscale.h"

#include <array>

namespace orvell::kit {

Palette greyPalette()
{
    Palette palette(256);
    for (int i = 0; i < 256; ++i)
        palette[std::size_t(i)] = Rgb{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    return palette;
}

Picture toGreyscale(const Picture &picture)
{
    Picture grey = makePalettised(picture.width, picture.height, greyPalette());
    grey.bitsPerPixel = 8;
    const std::size_t n = picture.pixelCount();
    const std::uint8_t *in = picture.pixels.data();
    std::uint8_t *out = grey.pixels.data();
    if (picture.hasPalette()) {
        // Entries past the palette's end stay 0, so an index beyond it comes out black.
        std::array<std::uint8_t, 256> levels{};
        for (std::size_t i = 0; i < picture.palette.size() && i < levels.size(); ++i)
            levels[i] = greyLevel(picture.palette[i]);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = levels[in[i]];
    } else {
        for (std::size_t i = 0; i < n; ++i, in += 3)
            out[i] = greyLevel(Rgb{in[0], in[1], in[2]});
    }
    return grey;
}

} // namespace orvell::kit
