#pragma once

#include "kit/parallel.h"
#include "kit/picture.h"

namespace orvell::kit {

/// A 24-bit picture mapped to the palette with Floyd–Steinberg error diffusion.
///
/// Same result conventions as mapToPalette: palette kept exactly, depth from its size. The error a
/// pixel passes on is clamped a channel to the larger of 32 and the median spacing of the palette,
/// so a colour far outside the palette cannot smear while a sparse palette still shows mid-tones.
/// Rows are diffused left to right, one after another, or on up to `threads` threads a row apart
/// with each row following the one above a few pixels behind; the result is the same for any number.
[[nodiscard]] Picture ditherToPalette(const Picture &rgb24, const Palette &palette,
                                      int threads = defaultThreadCount());

/// A 24-bit picture with every channel on the 15-bit grid, by Floyd–Steinberg diffusion as above.
[[nodiscard]] Picture ditherToFifteenBit(const Picture &rgb24, int threads = defaultThreadCount());

} // namespace orvell::kit
