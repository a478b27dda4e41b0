#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kit/decodedrows.h"
#include "kit/filepath.h"
#include "kit/picture.h"

namespace orvell::kit {

/// Store format codes of encodePicture; any other code is an UnsupportedOutputFormat.
inline constexpr int kFormatTiff = 1;
inline constexpr int kFormatTga = 2;
inline constexpr int kFormatBmp = 3;
inline constexpr int kFormatDib = 5;
inline constexpr int kFormatPcx = 6;
inline constexpr int kFormatJpeg = 7;

/// The JPEG qualities encodePicture takes (0 meaning the highest).
inline constexpr int kLowestJpegQuality = 5;
inline constexpr int kHighestJpegQuality = 100;
inline constexpr int kFormatPng = 8;
inline constexpr int kFormatGif = 9;

/// Reads a picture file (BMP, DIB, TIFF, TGA, PCX, DCX, JPEG, PNG, GIF; the first frame of many).
///
/// Pictures with a palette of at most 256 entries keep it exactly; grey pictures load as 8 bits
/// on a 256-entry grey ramp; everything else as 24-bit RGB, alpha composited onto white and
/// turned upright as its EXIF orientation says. Failures are KitErrors.
[[nodiscard]] Picture decodePicture(const FilePath &path);

/// decodePicture, giving `follow` the rows of a 24-bit picture beside the decoding where its
/// decoder makes them one after another (libjpeg's of a colour JPEG); `followed` tells whether
/// it saw the whole picture given.
[[nodiscard]] Picture decodePicture(const FilePath &path, const RowsFollower &follow, bool &followed);

/// The number of pixels the header of the picture file declares, read from its first bytes, as
/// the size of the work ahead before the picture is read; nothing when it cannot be told so
/// (see declaredPixelCount of the bytes) or the file cannot be read; it never throws.
/// decodePicture checks it.
[[nodiscard]] std::optional<std::uint64_t> declaredPixelCount(const FilePath &path);

/// Writes the picture to path in the format of the code, replacing any file there only once the
/// new one is complete.
///
/// The compression: TIFF 0 none or 1 LZW; TGA 0 raw or 1 run-length; PCX 0, 1 or 2, always
/// run-length; BMP and DIB 0; JPEG the quality 5..100, 0 meaning 100; PNG and GIF 0, PNG always at
/// zlib's highest level. GIF takes palettised pictures only. Failures are KitErrors.
void encodePicture(const FilePath &path, const Picture &picture, int formatCode, int compression);

/// The bytes encodePicture writes, made in memory, so that the work of encoding can be done ahead
/// of the store; the same checks and failures.
[[nodiscard]] std::vector<std::uint8_t> encodedPicture(const Picture &picture, int formatCode,
                                                       int compression);

/// Writes encoded bytes to path as encodePicture writes its own, replacing any file there only once
/// they are all written.
void storeEncoded(const FilePath &path, std::span<const std::uint8_t> encoded);

} // namespace orvell::kit
