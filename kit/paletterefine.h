#pragma once

#include "kit/colourhistogram.h"
#include "kit/parallel.h"
#include "kit/picture.h"

#include <cstdint>
#include <vector>

namespace orvell::kit {

/// The palette moved by weighted k-means (Lloyd) passes over the histogram cells, same size and order.
///
/// Each pass gives every non-empty cell to its nearest entry and moves each entry to the mean of
/// its pixels; passes stop after maxPasses or once one lowers the squared error by less than 1%.
/// An entry no cell chooses stays where it is. The cells are shared among up to `threads` threads;
/// the result is the same for any number.
[[nodiscard]] Palette refinePalette(const ColourHistogram &histogram, Palette seed, int maxPasses = 3,
                                    int threads = defaultThreadCount());

/// The palette moved by one weighted k-means pass over the pixels themselves, same size and order.
///
/// The histogram passes see each cell as one point at its mean, so all its pixels go to one entry;
/// here each pixel goes to its own nearest entry, which is what the picture will show. An entry
/// no pixel chooses stays where it is. Rows are shared among up to `threads` threads; the result
/// is the same for any number.
[[nodiscard]] Palette refinePaletteOnPixels(const Picture &rgb24, Palette palette,
                                            int threads = defaultThreadCount());

/// refinePaletteOnPixels for a caller that has counted the picture's colours on the 6-bit grid:
/// the pixels of a cell one entry is nearest throughout go to it all at once, and only the others
/// are looked at one by one.
[[nodiscard]] Palette refinePaletteOnPixels(const Picture &rgb24, Palette palette,
                                            const ColourHistogram &histogram, int threads);

} // namespace orvell::kit
