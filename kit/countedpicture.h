#pragma once

#include <optional>

#include "kit/colourhistogram.h"
#include "kit/filepath.h"
#include "kit/picture.h"

namespace orvell::kit {

/// A picture as decodePicture gives it and, where its decoder let them be counted beside the
/// decoding, its colours as a reduction to a palette counts them, for reduceColours.
struct CountedPicture {
    Picture picture;
    std::optional<ColourHistogram> colours;
};

/// decodePicture, with the colours of a 24-bit picture counted on another thread as its rows are
/// decoded, where its decoder makes them one after another (a colour JPEG), so that a reduction
/// need not count them after: counting takes one thread three quarters of the decoding's time.
[[nodiscard]] CountedPicture decodeCountingColours(const FilePath &path);

} // namespace orvell::kit
