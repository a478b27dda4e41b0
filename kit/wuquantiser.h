#pragma once

#include "kit/colourhistogram.h"
#include "kit/parallel.h"
#include "kit/picture.h"

#include <memory>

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

class CumulativeMoments;

/// A 24-bit picture's colours counted once on a grid of 2^bitsPerChannel (5 or 6) levels a
/// channel, for both Wu's cut and a refinement over the grid's cells; the count is shared among
/// up to `threads` threads and does not depend on them.
class WuGrid {
public:
    WuGrid(const Picture &rgb24, int bitsPerChannel, int threads = defaultThreadCount());
    ~WuGrid();

    /// The grid's non-empty cells.
    [[nodiscard]] const ColourHistogram &histogram() const;

    /// Wu's cut of the grid into at most colours (1..256) boxes, each entry being its box's mean
    /// colour; fewer entries come back when fewer cells are non-empty than asked.
    [[nodiscard]] Palette palette(int colours) const;

private:
    std::unique_ptr<CumulativeMoments> m_moments;
};

} // namespace orvell::kit
