#pragma once

#include "kit/colourhistogram.h"
#include "kit/picture.h"

namespace orvell::kit {

/// The palette moved by weighted k-means (Lloyd) passes over the histogram cells, same size and order.
///
/// Each pass gives every non-empty cell to its nearest entry and moves each entry to the mean of
/// its pixels; passes stop after maxPasses or once one lowers the squared error by less than 1%.
/// An entry no cell chooses stays where it is.
[[nodiscard]] Palette refinePalette(const ColourHistogram &histogram, Palette seed, int maxPasses = 3);

} // namespace orvell::kit
