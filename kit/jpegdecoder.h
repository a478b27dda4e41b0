#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kit/decodedrows.h"
#include "kit/picture.h"

namespace orvell::kit {

/// Decodes a JPEG file with libjpeg-turbo directly, or gives nothing when GraphicsMagick must.
///
/// Gives the picture GraphicsMagick would: 24-bit RGB (CMYK turned to RGB), grey as 8 bits on a
/// 256-entry grey ramp, turned upright as its EXIF orientation says. Anything this path does not
/// take on whole (a warning or error of the library, an unusual colour space) gives nothing, so
/// the caller hands the bytes to GraphicsMagick, whose verdict on damaged files stays the kit's.
/// A picture beyond the size limits is KitError(PictureTooLarge) before its pixels are allocated.
/// A file that asks for more work than its bytes can stand for (more than 100 scans, passes over
/// the picture out of proportion to its size, arithmetic-coded data that ends long before the
/// picture does) is KitError(CorruptData) as soon as that shows, and is not handed on.
[[nodiscard]] std::optional<Picture> decodeJpeg(std::span<const std::uint8_t> bytes);

/// decodeJpeg, giving `follow` the rows of a colour picture beside the decoding as they are made;
/// `followed` tells whether it saw the whole picture given. A grey, turned or arithmetic-coded
/// file, whose rows as they come are not the picture's own, is decoded without it.
[[nodiscard]] std::optional<Picture> decodeJpeg(std::span<const std::uint8_t> bytes,
                                                const RowsFollower &follow, bool &followed);

/// The part of decodeJpeg that decodes a progressive file's scans on several threads, libjpeg
/// reading the header and the first scan and making the pixels: the picture libjpeg alone would
/// give, or nothing where decodeJpeg leaves the file to libjpeg alone (anything but a progressive
/// Huffman-coded file of 8-bit samples without restarts, a single scan, or anything the kit's
/// decoder does not take whole as libjpeg would).
[[nodiscard]] std::optional<Picture> decodeProgressiveScansAtOnce(std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
