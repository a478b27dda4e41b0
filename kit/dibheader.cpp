/*
 * Checks the header at the start of a DIB, finds from it where the pixel bits begin, and builds
 * the file header that goes before a DIB in a BMP. The plausibility test and the offset share one
 * field reader, so an offset is only worked out from a header that passed its checks. That offset
 * counts from the start of the DIB, while the file header stores the offset it is given unchanged.
 */
#include "dibheader.h"

#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

struct DibFields {
    std::uint32_t headerSize = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t coloursUsed = 0;
};

bool validCompression(std::uint32_t compression, std::uint32_t bitCount)
{
    switch (compression) {
    case kBiRgb: return true;
    case kBiRle8: return bitCount == 8;
    case kBiRle4: return bitCount == 4;
    case kBiBitfields:
    case kBiAlphaBitfields: return bitCount == 16 || bitCount == 32;
    default: return false;
    }
}

std::optional<DibFields> readFields(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    DibFields fields;
    fields.headerSize = readLe32(bytes, 0);
    if (fields.headerSize == kCoreHeaderSize) {
        if (bytes.size() < kCoreHeaderSize)
            return std::nullopt;
        // This header has no compression or colour count field, so both keep their defaults:
        // uncompressed, with a full palette.
        fields.bitCount = readLe16(bytes, 10);
        const bool ok =
            readLe16(bytes, 4) > 0 && readLe16(bytes, 6) > 0 && readLe16(bytes, 8) == 1 &&
            (fields.bitCount == 1 || fields.bitCount == 4 || fields.bitCount == 8 || fields.bitCount == 24);
        return ok ? std::optional(fields) : std::nullopt;
    }
    if (fields.headerSize != kInfoHeaderSize && fields.headerSize != kV4HeaderSize &&
        fields.headerSize != kV5HeaderSize)
        return std::nullopt;
    // Forty bytes hold every field read below, even for V4 and V5; dibPixelOffset turns down a
    // longer header that is cut short.
    if (bytes.size() < kInfoHeaderSize)
        return std::nullopt;
    const auto width = std::int32_t(readLe32(bytes, 4));
    const auto height = std::int32_t(readLe32(bytes, 8));
    fields.bitCount = readLe16(bytes, 14);
    fields.compression = readLe32(bytes, 16);
    fields.coloursUsed = readLe32(bytes, 32);
    const bool validBits = fields.bitCount == 1 || fields.bitCount == 4 || fields.bitCount == 8 ||
                           fields.bitCount == 16 || fields.bitCount == 24 || fields.bitCount == 32;
    // A negative height passes, as it marks rows stored top-down, but INT32_MIN has no positive
    // counterpart in 32 bits.
    if (width <= 0 || height == 0 || height == INT32_MIN || readLe16(bytes, 12) != 1 || !validBits ||
        !validCompression(fields.compression, fields.bitCount))
        return std::nullopt;
    // Besides matching the palette to the depth, this bound keeps the offset in dibPixelOffset far
    // below 32-bit overflow.
    const std::uint32_t maxColours = fields.bitCount <= 8 ? (1u << fields.bitCount) : 65536u;
    if (fields.coloursUsed > maxColours)
        return std::nullopt;
    return fields;
}

} // namespace

bool isDibHeader(std::span<const std::uint8_t> bytes)
{
    return readFields(bytes).has_value();
}

std::optional<std::uint32_t> dibPixelOffset(std::span<const std::uint8_t> dib)
{
    const std::optional<DibFields> fields = readFields(dib);
    if (!fields)
        return std::nullopt;
    std::uint64_t offset = fields->headerSize;
    // Only the 40-byte header keeps its masks after itself; V4 and V5 hold them inside.
    if (fields->headerSize == kInfoHeaderSize && fields->compression == kBiBitfields)
        offset += 12;
    if (fields->headerSize == kInfoHeaderSize && fields->compression == kBiAlphaBitfields)
        offset += 16;
    // Zero stands for a full palette up to 8 bits and for none above: 8 bits after a 40-byte
    // header give 40 + 256 * 4 = 1064, and 4 bits after a core header, with its 3-byte entries, 12
    // + 16 * 3 = 60.
    std::uint64_t entries = fields->coloursUsed;
    if (entries == 0 && fields->bitCount <= 8)
        entries = 1u << fields->bitCount;
    offset += entries * (fields->headerSize == kCoreHeaderSize ? 3 : 4);
    // At least one byte of pixel data must follow the palette.
    if (offset >= dib.size())
        return std::nullopt;
    return std::uint32_t(offset);
}

std::array<std::uint8_t, kBmpFileHeaderSize> bmpFileHeader(std::uint32_t fileSize, std::uint32_t pixelOffset)
{
    std::array<std::uint8_t, kBmpFileHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    writeLe32(header, 2, fileSize);
    writeLe32(header, 10, pixelOffset);
    return header;
}

} // namespace orvell::kit
