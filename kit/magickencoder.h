#pragma once

#include <cstdint>
#include <vector>

#include "kit/magickmodule.h"
#include "kit/picture.h"

namespace orvell::kit {

/// The bytes of a file of the picture in the format.
///
/// Palettised pictures are written with their exact palette (TIFF, TGA, PCX); JPEG takes them as
/// true colour, or as 8-bit grey when the palette holds only greys. The compression is checked
/// by the caller: TIFF 0 none or 1 LZW, TGA 0 raw or 1 run-length, PCX always run-length, JPEG
/// the quality 5..100.
[[nodiscard]] std::vector<std::uint8_t> encodePictureBytes(const Picture &picture, MagickFormat format,
                                                           int compression);

} // namespace orvell::kit
