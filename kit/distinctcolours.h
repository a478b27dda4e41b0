#pragma once

#include "kit/picture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvell::kit {

/// One colour of a picture and how many of its pixels show it.
struct ColourCount {
    Rgb colour;
    std::uint64_t count = 0;

    bool operator==(const ColourCount &) const = default;
};

/// The distinct colours of a 24-bit picture in ascending RGB order with their pixel counts, or
/// nothing once there are more than limit.
[[nodiscard]] std::optional<std::vector<ColourCount>> distinctColourCounts(const Picture &rgb24,
                                                                           std::size_t limit);

/// The distinct colours of a 24-bit picture in ascending RGB order, or nothing once there are more than
/// limit.
///
/// Stops at the first colour past the limit, so on a photo it reads only a few pixels.
[[nodiscard]] std::optional<Palette> distinctColours(const Picture &rgb24, std::size_t limit);

} // namespace orvell::kit
