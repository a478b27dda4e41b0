#pragma once

#include "kit/picture.h"

#include <cstddef>
#include <optional>

namespace orvell::kit {

/// The distinct colours of a 24-bit picture in ascending RGB order, or nothing once there are more than
/// limit.
///
/// Stops at the first colour past the limit, so on a photo it reads only a few pixels.
[[nodiscard]] std::optional<Palette> distinctColours(const Picture &rgb24, std::size_t limit);

} // namespace orvell::kit
