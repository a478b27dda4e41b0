#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kit/formatsniffer.h"

namespace orvell::kit {

/// A KitError when the bytes are too few for the picture their header declares, even at the
/// format's highest compression; checked for GIF, PNG, Huffman-coded JPEG and TIFF (from the
/// byte counts of its strips or tiles, for the compressions whose most ratio is known), whose
/// readers take the pixel memory of the declared size before they read any data. Other formats
/// pass; arithmetic-coded JPEG is checked by its decoder as it reads.
void checkDeclaredSize(SourceFormat format, std::span<const std::uint8_t> bytes);

/// Where the first frame header of a JPEG file starts (at its marker), Huffman or arithmetic
/// coded; nothing when a scan, a malformed marker or the end of the bytes comes first. The frame
/// header's nine bytes are within the bytes.
[[nodiscard]] std::optional<std::size_t> jpegFrameHeaderAt(std::span<const std::uint8_t> bytes);

/// The number of pixels the header of a BMP, DIB, TGA, PCX, PNG, GIF (its first frame),
/// Huffman-coded JPEG or TIFF file declares; nothing for other formats or when the
/// bytes, which may be the file's first part only, end before it.
[[nodiscard]] std::optional<std::uint64_t> declaredPixelCount(SourceFormat format,
                                                              std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
