#pragma once

#include <cstdint>
#include <vector>

#include "kit/picture.h"

namespace orvell::kit {

/// The bytes of the picture as a PNG file, deflated at zlib's highest level.
///
/// A picture whose palette is the 256-step grey ramp (a greyscale result) is written as 8-bit
/// grey; any other palettised picture as indexed colour at 1, 2, 4 or 8 bits, the fewest its
/// palette needs, with every entry of the palette and no row filter, as suits palette data; a
/// 24-bit picture as 8-bit RGB with the filter chosen row by row. The rows are deflated in
/// slices on the kit's threads; the slices depend on the picture alone, so the bytes are the
/// same on any machine. The picture must be valid.
[[nodiscard]] std::vector<std::uint8_t> pngBytes(const Picture &picture);

/// The depth of an indexed PNG for a palette of this many entries: 1, 2, 4 or 8 bits.
[[nodiscard]] int pngDepthForPaletteSize(std::size_t entries);

} // namespace orvell::kit
