#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kit/parallel.h"
#include "kit/picture.h"

namespace orvell::kit {

class NearestColour;

/// The colour search of the last palette dithered to, owned by a caller that dithers picture
/// after picture to one palette (a batch run to a palette): each picture fills it further rather
/// than filling a search of its own. What it holds does not depend on the threads that filled
/// it or on the order; one dithering at a time may use it.
class PaletteSearch {
public:
    PaletteSearch();
    ~PaletteSearch();
    PaletteSearch(const PaletteSearch &) = delete;
    PaletteSearch &operator=(const PaletteSearch &) = delete;

    /// The search for the palette, a new one when the palette changed, for one thread to fill as it asks.
    NearestColour &searchFor(const Palette &palette);

    /// searchFor with these cells filled, for many threads to share.
    const NearestColour &filledFor(const Palette &palette, std::span<const std::uint32_t> cells, int threads);

private:
    Palette m_palette;
    std::unique_ptr<NearestColour> m_search;
};

/// A 24-bit picture mapped to the palette with Floyd–Steinberg error diffusion.
///
/// Same result conventions as mapToPalette: palette kept exactly, depth from its size. The error a
/// pixel passes on is clamped a channel to the larger of 32 and the median spacing of the palette,
/// so a colour far outside the palette cannot smear while a sparse palette still shows mid-tones.
/// Rows are diffused left to right in bands of 64, each band from 4 rows above it (those rows not
/// kept, nothing reaching the first of them), so the bands run on up to `threads` threads at once;
/// for several threads the colour search is filled first, and the result is the same for any
/// number of threads.
[[nodiscard]] Picture ditherToPalette(const Picture &rgb24, const Palette &palette,
                                      int threads = defaultThreadCount());

/// ditherToPalette with the caller's search, kept for the next picture.
[[nodiscard]] Picture ditherToPalette(const Picture &rgb24, const Palette &palette, PaletteSearch &search,
                                      int threads = defaultThreadCount());

/// A 24-bit picture with every channel on the 15-bit grid, by Floyd–Steinberg diffusion as above.
[[nodiscard]] Picture ditherToFifteenBit(const Picture &rgb24);

} // namespace orvell::kit
