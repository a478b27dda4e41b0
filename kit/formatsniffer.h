#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvell::kit {

/// The picture file formats the kit reads.
enum class SourceFormat { Bmp, Dib, Tiff, Jpeg, Png, Gif, Pcx, Dcx, Tga };

/// The format of a picture file judged from its first bytes alone, or nothing if none fits.
///
/// Formats with a signature are recognised by it; TGA and headerless DIB, which have none, only
/// when every field of their header is sane. The file name plays no part.
[[nodiscard]] std::optional<SourceFormat> sniffFormat(std::span<const std::uint8_t> bytes);

/// True when the bytes start with a TGA header whose every field is sane.
[[nodiscard]] bool isTgaHeader(std::span<const std::uint8_t> bytes);

} // namespace orvell::kit
