#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvell::kit {

/// The unsigned 16-bit little-endian number at the offset; the caller checks the length.
inline std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint16_t(bytes[offset] | (bytes[offset + 1] << 8));
}

/// The unsigned 32-bit little-endian number at the offset; the caller checks the length.
inline std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
           (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

/// Appends a 16-bit number, little-endian.
inline void appendLe16(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

/// Appends a 32-bit number, little-endian.
inline void appendLe32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    appendLe16(out, value & 0xFFFFu);
    appendLe16(out, value >> 16);
}

/// Overwrites the 16-bit little-endian number at the offset.
inline void writeLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = std::uint8_t(value);
    bytes[offset + 1] = std::uint8_t(value >> 8);
}

/// Overwrites the 32-bit little-endian number at the offset.
inline void writeLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    writeLe16(bytes, offset, value & 0xFFFFu);
    writeLe16(bytes, offset + 2, value >> 16);
}

} // namespace orvell::kit
