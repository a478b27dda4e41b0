#pragma once

#include <cstdint>
#include <vector>

#include "kit/picture.h"

namespace orvell::kit {

/// Decodes the bytes of a picture file of any format the kit reads; the first frame of many.
///
/// The format comes from the bytes themselves. Failures are KitErrors: UnsupportedFormat for
/// unknown bytes or variants GraphicsMagick cannot read, CorruptData with its reason for broken
/// ones, PictureTooLarge beyond the pixel limits.
[[nodiscard]] Picture decodePictureBytes(std::vector<std::uint8_t> bytes);

} // namespace orvell::kit
