#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace orvell::kit {

/// Size of the BITMAPFILEHEADER that a BMP file has and a headerless DIB lacks.
inline constexpr std::uint32_t kBmpFileHeaderSize = 14;

/// Sizes of the info headers: OS/2 1.x core, BITMAPINFOHEADER, V4 and V5.
inline constexpr std::uint32_t kCoreHeaderSize = 12;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kV4HeaderSize = 108;
inline constexpr std::uint32_t kV5HeaderSize = 124;

/// Values of the compression field.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiAlphaBitfields = 6;

/// True when the bytes start with a plausible BITMAPINFOHEADER, V4, V5 or core header.
[[nodiscard]] bool isDibHeader(std::span<const std::uint8_t> bytes);

/// Where the pixel bits of a headerless DIB start: after its header, bit masks and palette.
[[nodiscard]] std::optional<std::uint32_t> dibPixelOffset(std::span<const std::uint8_t> dib);

/// A BITMAPFILEHEADER for a file of the given size whose pixel bits start at the offset.
[[nodiscard]] std::array<std::uint8_t, kBmpFileHeaderSize> bmpFileHeader(std::uint32_t fileSize,
                                                                         std::uint32_t pixelOffset);

} // namespace orvell::kit
