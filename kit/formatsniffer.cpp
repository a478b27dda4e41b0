/*
 * Decides a picture's format by running tests in a fixed order and returning at the first that
 * fits. Fixed byte signatures go first, then PCX, whose one-byte mark is backed by field checks,
 * and last the DIB and TGA headers, which rest on field checks alone. The order matters: a looser
 * test moved ahead of a stricter one could claim a file that the stricter one identifies.
 */
#include "formatsniffer.h"

#include <algorithm>
#include <initializer_list>

#include "kit/dibheader.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::size_t kPcxHeaderSize = 128;

// The sizes are compared first, so std::equal does not read past the end of a short or empty span.
bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// One leading byte is a weak mark, so version, encoding, depth and window must all be plausible
// too. The full 128-byte header is required before any field is read.
bool isPcxHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kPcxHeaderSize || bytes[0] != 0x0A)
        return false;
    const std::uint8_t version = bytes[1];
    const std::uint8_t encoding = bytes[2];
    const std::uint8_t bitsPerPlane = bytes[3];
    const bool knownVersion = version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
    const bool knownBits = bitsPerPlane == 1 || bitsPerPlane == 2 || bitsPerPlane == 4 || bitsPerPlane == 8;
    const std::uint16_t xMin = readLe16(bytes, 4);
    const std::uint16_t yMin = readLe16(bytes, 6);
    const std::uint16_t xMax = readLe16(bytes, 8);
    const std::uint16_t yMax = readLe16(bytes, 10);
    // The window corners are inclusive, so equal minimum and maximum mean a picture one pixel wide
    // or high, and that passes.
    return knownVersion && (encoding == 0 || encoding == 1) && knownBits && xMax >= xMin && yMax >= yMin;
}

bool isBitmapArray(std::span<const std::uint8_t> bytes)
{
    // An OS/2 bitmap array: a 14-byte "BA" entry followed by an ordinary bitmap file header.
    return bytes.size() > 16 && bytes[0] == 'B' && bytes[1] == 'A' && bytes[14] == 'B' && bytes[15] == 'M';
}

} // namespace

bool isTgaHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kTgaHeaderSize)
        return false;
    const std::uint8_t idLength = bytes[0];
    const std::uint8_t mapType = bytes[1];
    const std::uint8_t imageType = bytes[2];
    const std::uint16_t mapLength = readLe16(bytes, 5);
    const std::uint8_t mapEntryBits = bytes[7];
    const std::uint16_t width = readLe16(bytes, 12);
    const std::uint16_t height = readLe16(bytes, 14);
    const std::uint8_t bitsPerPixel = bytes[16];
    const std::uint8_t descriptor = bytes[17];

    if (mapType > 1 || width == 0 || height == 0)
        return false;
    const bool validEntryBits =
        mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 || mapEntryBits == 32;
    // A colour map that is declared needs entries of a usable size; one that is not declared must
    // have length zero.
    if (mapType == 1 && (mapLength == 0 || !validEntryBits))
        return false;
    if (mapType == 0 && mapLength != 0)
        return false;

    // Types 9 to 11 are the run-length forms of 1 to 3, so each pair shares its depth rule:
    // colour-mapped, true colour, grey.
    switch (imageType) {
    case 1:
    case 9:
        if (mapType != 1 || (bitsPerPixel != 8 && bitsPerPixel != 16))
            return false;
        break;
    case 2:
    case 10:
        if (bitsPerPixel != 15 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
            return false;
        break;
    case 3:
    case 11:
        if (bitsPerPixel != 8 && bitsPerPixel != 16)
            return false;
        break;
    default: return false;
    }
    // The low four bits count the attribute bits of a pixel and must leave room for colour: a
    // 16-bit pixel may claim 8, an 8-bit one at most 7.
    const unsigned attributeBits = descriptor & 0x0Fu;
    if (attributeBits > 8 || attributeBits >= bitsPerPixel || (descriptor & 0xC0u) != 0)
        return false;
    // Entry bits round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
    const std::size_t mapBytes = mapType == 1 ? std::size_t(mapLength) * ((mapEntryBits + 7u) / 8u) : 0;
    // The comparison is strict, so at least one byte of pixel data must follow the header,
    // identifier and map.
    return bytes.size() > kTgaHeaderSize + idLength + mapBytes;
}

std::optional<SourceFormat> sniffFormat(std::span<const std::uint8_t> bytes)
{
    if (startsWith(bytes, {'B', 'M'}) || isBitmapArray(bytes))
        return SourceFormat::Bmp;
    // Both byte orders count, each with the classic mark 42 or the BigTIFF mark 43.
    if (startsWith(bytes, {'I', 'I', 0x2A, 0x00}) || startsWith(bytes, {'M', 'M', 0x00, 0x2A}) ||
        startsWith(bytes, {'I', 'I', 0x2B, 0x00}) || startsWith(bytes, {'M', 'M', 0x00, 0x2B}))
        return SourceFormat::Tiff;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF}))
        return SourceFormat::Jpeg;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return SourceFormat::Png;
    if (startsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
        startsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'}))
        return SourceFormat::Gif;
    if (startsWith(bytes, {0xB1, 0x68, 0xDE, 0x3A}))
        return SourceFormat::Dcx;
    if (isPcxHeader(bytes))
        return SourceFormat::Pcx;
    if (isDibHeader(bytes) && dibPixelOffset(bytes))
        return SourceFormat::Dib;
    if (isTgaHeader(bytes))
        return SourceFormat::Tga;
    return std::nullopt;
}

} // namespace orvell::kit
