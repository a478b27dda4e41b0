#pragma once

#include "kit/colourhistogram.h"
#include "kit/parallel.h"
#include "kit/picture.h"

#include <cstdint>

namespace orvell::kit {

/// A 24-bit picture reduced to at most count colours, optionally with error diffusion.
///
/// count 2..256: a palettised picture (depth from its palette size) by Wu's cut refined with
/// k-means, keeping a picture's own colours exactly when it has no more than count of them.
/// count 257..32768: a 24-bit picture with every channel on the 15-bit grid (32 levels a channel).
/// count 16777216 or more: the picture unchanged.
/// Any other count is KitError(InvalidColourCount): 32769..16777215 included, since no depth
/// between 15 and 24 bits exists here and keeping all colours would break "at most count".
/// A picture that is not 24-bit is KitError(InvalidDepth), whatever the count.
/// Up to `threads` threads share the work; the result is the same for any number.
[[nodiscard]] Picture reduceColours(const Picture &picture, std::int32_t count, bool dither,
                                    int threads = defaultThreadCount());

/// Whether reduceColours to `count` colours counts the picture's colours, as decodeCountingColours
/// does, and so may be given them counted: to a palette, dithered or not.
[[nodiscard]] bool startsFromCountedColours(std::int32_t count);

/// reduceColours of a picture whose colours decodeCountingColours counted, where
/// startsFromCountedColours(count); KitError(InternalError) when they are not its.
[[nodiscard]] Picture reduceColours(const Picture &picture, std::int32_t count, bool dither, int threads,
                                    const ColourHistogram &colours);

} // namespace orvell::kit
