#pragma once

#include <cstdint>
#include <vector>

#include "kit/formatsniffer.h"

namespace orvell::kit {

/// What the decoder must undo after GraphicsMagick has read rewritten bytes.
struct MagickWorkaround {
    bool flipRows = false;
    bool flipColumns = false;
};

/// Rewrites, in place, valid files that GraphicsMagick 1.3 rejects into equivalent ones it reads.
///
/// Covers top-down BMPs with bit-field masks, TGAs stored right to left, TGA colour maps that
/// start above index 0 and greyscale TGAs with an alpha byte. Other bytes are left alone. A TGA
/// whose data cannot hold its declared pixels is a KitError here, before GraphicsMagick would
/// take their memory.
[[nodiscard]] MagickWorkaround prepareForMagick(SourceFormat format, std::vector<std::uint8_t> &bytes);

} // namespace orvell::kit
