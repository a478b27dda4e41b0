#pragma once

#include <cstdint>
#include <span>

#include "kit/picture.h"

namespace orvell::kit {

/// The orientation tag (1..8) of an EXIF block as a JPEG APP1 marker carries it ("Exif\0\0" and a
/// TIFF header), or 0 when the block has none or is malformed.
[[nodiscard]] int orientationOfExif(std::span<const std::uint8_t> app1);

/// The picture turned upright from the way an EXIF orientation (1..8) says it is stored; other values change
/// nothing.
[[nodiscard]] Picture turnedUpright(Picture picture, int orientation);

} // namespace orvell::kit
