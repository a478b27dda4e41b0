#pragma once

#include <cstdint>
#include <vector>

#include "kit/magickmodule.h"
#include "kit/picture.h"

namespace orvell::kit {

/// Decodes the bytes of a picture file of any format the kit reads, through GraphicsMagick.
///
/// Loads the GraphicsMagick module on first use. Failures are the module's KitErrors, or an
/// InternalError when the module cannot be loaded.
[[nodiscard]] Picture decodeWithMagick(std::vector<std::uint8_t> bytes);

/// The bytes of a file of the picture in the format, written through GraphicsMagick; the
/// compression is checked by the caller. Loads the module as decodeWithMagick does.
[[nodiscard]] std::vector<std::uint8_t> encodeWithMagick(const Picture &picture, MagickFormat format,
                                                         int compression);

} // namespace orvell::kit
