#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/largeblock.h"

namespace orvell::kit {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb &, const Rgb &) = default;
};

using Palette = std::vector<Rgb>;

/// The lowest colour of cell `index` of a colour grid of 2^bits levels a channel, whose cells are
/// numbered red, then green, then blue.
[[nodiscard]] inline Rgb cornerOfGridCell(std::size_t index, int bits)
{
    const int shift = 8 - bits;
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    return Rgb{std::uint8_t((index >> (2 * bits) & mask) << shift),
               std::uint8_t((index >> bits & mask) << shift), std::uint8_t((index & mask) << shift)};
}

/// The pixel bytes of a picture, a megabyte or more of them on large pages.
using PixelBytes = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;

/// A raster picture in memory: 24-bit RGB, or palette indexes with their palette.
///
/// Pixels run row by row from the top. A 24-bit picture keeps three bytes a pixel (R, G, B); a
/// palettised one (1, 4 or 8 bits a pixel) keeps one index byte a pixel, whatever its depth, so
/// kernels never unpack bits. The depth of a palettised picture says how its file is written.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    PixelBytes pixels;
    Palette palette;

    bool hasPalette() const { return bitsPerPixel < 24; }
    std::size_t pixelCount() const { return std::size_t(width) * std::size_t(height); }
    int bytesPerPixel() const { return hasPalette() ? 1 : 3; }
    std::size_t rowBytes() const { return std::size_t(width) * std::size_t(bytesPerPixel()); }
    std::uint8_t *row(int y) { return pixels.data() + std::size_t(y) * rowBytes(); }
    const std::uint8_t *row(int y) const { return pixels.data() + std::size_t(y) * rowBytes(); }

    Rgb colourAt(int x, int y) const
    {
        const std::uint8_t *p = row(y) + std::size_t(x) * std::size_t(bytesPerPixel());
        return hasPalette() ? palette[*p] : Rgb{p[0], p[1], p[2]};
    }
};

/// The depth a palette of this many entries is written with: 1, 4 or 8 bits a pixel.
inline int bitsForPaletteSize(std::size_t entries)
{
    if (entries <= 2)
        return 1;
    if (entries <= 16)
        return 4;
    return 8;
}

/// Reserves room for `capacity` bytes whose pages the pool's threads map at once. The system
/// clears fresh memory a page at a time as it is first written, which a virtual machine makes
/// slow (tens of milliseconds for the 44 MB of a 14.7 MP photo on one thread, a few on several),
/// so a picture written by one thread, as a decoder writes it, need not pay for that on its own.
void reserveMapped(PixelBytes &bytes, std::size_t capacity);

/// Resizes the bytes to `size`, the new ones zero, on pages mapped as reserveMapped maps them.
void resizeMapped(PixelBytes &bytes, std::size_t size);

/// A 24-bit picture of the given size, every pixel set to the colour.
Picture makeTrueColour(int width, int height, Rgb fill);

/// A palettised picture of the given size, every pixel index 0, depth from the palette size.
Picture makePalettised(int width, int height, Palette palette);

/// True when every pixel of a 24-bit picture has its red, green and blue equal.
bool allPixelsGrey(const Picture &picture);

} // namespace orvell::kit
