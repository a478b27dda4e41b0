#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "kit/picture.h"

namespace orvell::kit {

/// Whether the BMP bytes start with the 14-byte file header (a .bmp file) or not (a .dib).
enum class BmpLayout { File, HeaderlessDib };

/// The bytes of the picture as an uncompressed BMP with a BITMAPINFOHEADER, bottom-up.
///
/// A palettised picture keeps its depth (1, 4 or 8 bits) and its whole palette, every entry,
/// used or not; a 24-bit picture is stored as BGR. The picture must be valid.
[[nodiscard]] std::vector<std::uint8_t> bmpBytes(const Picture &picture, BmpLayout layout);

/// The same bytes handed to `write` in order, a few rows at a time, so that a picture goes to its
/// file without a copy of the whole file in memory.
void writeBmp(const Picture &picture, BmpLayout layout,
              const std::function<void(std::span<const std::uint8_t>)> &write);

} // namespace orvell::kit
