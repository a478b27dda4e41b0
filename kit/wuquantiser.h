#pragma once

#include "kit/colourhistogram.h"
#include "kit/parallel.h"
#include "kit/picture.h"

namespace orvell::kit {

/// The histogram grid of wuPalette(picture, …), in bits a channel: finer than 5 bits for 256 entries, still
/// small.
inline constexpr int kWuHistogramBits = 6;

/// A palette of at most colours (1..256) entries for a 24-bit picture by Wu's variance-minimising
/// cut of its colours counted on a grid of 2^bitsPerChannel (5 or 6) levels a channel, on up to
/// `threads` threads; the palette does not depend on them.
///
/// A picture with no more distinct colours than asked gets exactly its own colours, in ascending
/// RGB order. An empty picture gets an empty palette.
[[nodiscard]] Palette wuPalette(const Picture &rgb24, int colours, int bitsPerChannel = kWuHistogramBits,
                                int threads = defaultThreadCount());

/// wuPalette of a picture whose colours are counted already on the grid of `histogram`.
[[nodiscard]] Palette wuPalette(const Picture &rgb24, const ColourHistogram &histogram, int colours);

/// Wu's cut of a histogram into at most colours (1..256) boxes, each entry being its box's mean colour.
///
/// Fewer entries come back when the histogram has fewer non-empty cells than asked.
[[nodiscard]] Palette wuPalette(const ColourHistogram &histogram, int colours);

} // namespace orvell::kit
