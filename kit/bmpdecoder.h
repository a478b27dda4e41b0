#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kit/picture.h"

namespace orvell::kit {

/// Decodes an uncompressed BMP file directly, or gives nothing when GraphicsMagick must.
///
/// Takes the Windows headers of 40, 108 and 124 bytes and the OS/2 one of 12, rows stored either
/// way up: 1, 4 and 8 bits a pixel with their colour table, 24 bits, and 32 bits whose colours
/// lie in whole bytes and whose alpha, if any, is the same in every pixel (none, or all opaque).
/// They come out as GraphicsMagick gives them: the colour table, every entry, with an index a
/// pixel; 24 and 32 bits as RGB, or on the 256-entry grey ramp when every pixel is grey. Anything
/// else (run-length or embedded compression, 2, 16 or 64 bits, other masks, varying alpha, an index
/// beyond the table, data that ends early, sizes that disagree or pass the limits) gives nothing,
/// so the caller hands the bytes to GraphicsMagick, whose verdict on damaged files stays the kit's.
[[nodiscard]] std::optional<Picture> decodeBmp(std::span<const std::uint8_t> bytes);

/// The same for a headerless DIB: a BMP file without its 14-byte file header, whose pixels follow
/// the header, masks and colour table.
[[nodiscard]] std::optional<Picture> decodeDib(std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
