#pragma once

#include <cstdint>
#include <span>

#include "kit/formatsniffer.h"

namespace orvell::kit {

/// A KitError when the bytes are too few for the picture their header declares, even at the
/// format's highest compression; checked for GIF, PNG and Huffman-coded JPEG, whose readers take
/// the pixel memory of the declared size before they read any data. Other formats pass.
void checkDeclaredSize(SourceFormat format, std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
