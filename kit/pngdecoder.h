#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kit/picture.h"

namespace orvell::kit {

/// Decodes a PNG file with libpng directly, or gives nothing when GraphicsMagick must.
///
/// Takes the opaque palette, grey and colour files of up to 8 bits, which come out as
/// GraphicsMagick gives them: the palette with an index a pixel, grey as indexes into its
/// levels, colour as 24-bit RGB. A picture GraphicsMagick would hold at ten bytes a pixel takes
/// one or three here. Anything else (transparency, 16 bits, a colour file all of whose pixels are
/// grey, a warning or error of the library) gives nothing, so the caller hands the
/// bytes to GraphicsMagick, whose verdict on damaged files stays the kit's. A picture beyond
/// the size limits is KitError(PictureTooLarge) before its pixels are allocated.
[[nodiscard]] std::optional<Picture> decodePng(std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
