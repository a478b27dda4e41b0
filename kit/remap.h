#pragma once

#include "kit/colourhistogram.h"
#include "kit/parallel.h"
#include "kit/picture.h"

#include <array>
#include <cstdint>

namespace orvell::kit {

/// Throws unless the picture is 24-bit with pixel data of its size; `work` starts the message.
void requireTrueColour(const Picture &picture, const char *work);

/// The palettised picture of rgb24's size, keeping the palette, that a remap fills in; throws for a
/// palette outside 1..256 entries (none is allowed only for an empty picture).
[[nodiscard]] Picture paletteTarget(const Picture &rgb24, const Palette &palette);

/// Each pixel of a 24-bit picture as the index of its nearest palette entry, without dithering.
///
/// The result keeps the palette exactly (every entry, in order, used or not) and has the depth
/// bitsForPaletteSize(palette.size()). The palette has 1..256 entries (none for an empty picture).
/// Rows are shared among up to `threads` threads; the result is the same for any number.
[[nodiscard]] Picture mapToPalette(const Picture &rgb24, const Palette &palette,
                                   int threads = defaultThreadCount());

/// mapToPalette for a caller that has counted the picture's colours on the 6-bit grid, which then
/// need not be counted again: the cells of it one entry is nearest throughout are looked up
/// once, not for each pixel.
[[nodiscard]] Picture mapToPalette(const Picture &rgb24, const Palette &palette,
                                   const ColourHistogram &histogram, int threads);

namespace detail {

constexpr std::array<std::uint8_t, 256> makeFifteenBitLevels()
{
    std::array<std::uint8_t, 256> levels{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int k = 0; k < 32; ++k) {
            const int level = (k * 255 * 2 + 31) / 62;
            const int gap = level > v ? level - v : v - level;
            const int bestGap = best > v ? best - v : v - best;
            if (gap < bestGap)
                best = level;
        }
        levels[std::size_t(v)] = std::uint8_t(best);
    }
    return levels;
}

inline constexpr std::array<std::uint8_t, 256> kFifteenBitLevels = makeFifteenBitLevels();

} // namespace detail

/// The level of the 15-bit grid (one of round(k·255/31), k = 0..31) nearest a channel value; ties go down.
[[nodiscard]] inline std::uint8_t nearestFifteenBitLevel(std::uint8_t value)
{
    return detail::kFifteenBitLevels[value];
}

/// A 24-bit picture with every channel moved to its nearest 15-bit grid level, without dithering.
[[nodiscard]] Picture mapToFifteenBit(const Picture &rgb24);

} // namespace orvell::kit
