#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kit/picture.h"

namespace orvell::kit {

/// Decodes the first frame of a GIF file directly, or gives nothing when GraphicsMagick must.
///
/// Takes an opaque first frame that fills the logical screen, with its colour table, which
/// comes out as GraphicsMagick gives it: the table with an index a pixel. A picture
/// GraphicsMagick would hold at ten bytes a pixel takes one here. Anything else (a transparent
/// index, a frame placed within the screen, a code or index out of range, data that ends
/// early, stray bytes between blocks) gives nothing, so the caller hands the bytes to
/// GraphicsMagick, whose verdict on damaged files stays the kit's. A picture beyond the size
/// limits is KitError(PictureTooLarge) before its pixels are allocated.
[[nodiscard]] std::optional<Picture> decodeGif(std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
