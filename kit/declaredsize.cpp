#include "declaredsize.h"

#include <algorithm>
#include <optional>
#include <string>

#include "kit/dibheader.h"
#include "kit/kiterror.h"
#include "kit/limits.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

// Deflate stands for at most 258 bytes with two bits, 1032 bytes a byte.
constexpr std::uint64_t kDeflateMostRatio = 1032;
// An LZW code of at least three bits stands for at most 4096 pixels (the size of its table).
constexpr std::uint64_t kLzwMostPixelsPerCode = 4096;
constexpr std::uint64_t kLzwFewestCodeBits = 3;

// Every 8 x 8 block of a Huffman-coded JPEG takes at least one bit in the first scan that holds
// it; arithmetic coding can take less and is not checked.
constexpr std::uint64_t kJpegMostPixelsPerByte = 64 * 8;

// The most raw bytes one byte of a TIFF strip stands for, by compression: none; PackBits (two
// bytes repeat one 128 times); LZW (a code of nine bits or more stands for at most 4096 bytes);
// Deflate. Other compressions are not checked.
struct TiffCompressionRatio {
    std::uint16_t compression;
    std::uint64_t mostRawPerByte;
};
constexpr TiffCompressionRatio kTiffRatios[] = {
    {1, 1}, {32773, 64}, {5, 4096 * 8 / 9 + 1}, {8, kDeflateMostRatio}, {32946, kDeflateMostRatio}};
constexpr std::uint16_t kTiffYCbCr = 6; // subsampled, so its raw size is not the plain one

constexpr std::size_t kGifHeaderSize = 13;
constexpr std::size_t kGifImageDescriptorSize = 10;
constexpr std::size_t kPngIhdrEnd = 8 + 8 + 13;

struct Declared {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t dataOffset = 0; // where the compressed pixel data may start
};

std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return (std::uint32_t(bytes[offset]) << 24) | (std::uint32_t(bytes[offset + 1]) << 16) |
           (std::uint32_t(bytes[offset + 2]) << 8) | std::uint32_t(bytes[offset + 3]);
}

std::size_t colourTableSize(std::uint8_t flags)
{
    return (flags & 0x80u) ? 3u << ((flags & 0x07u) + 1u) : 0;
}

// The size of the first frame and where its data starts; nothing when the file ends before it,
// which the reader reports itself.
std::optional<Declared> firstGifFrame(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kGifHeaderSize)
        return std::nullopt;
    std::size_t at = kGifHeaderSize + colourTableSize(bytes[10]);
    while (at < bytes.size()) {
        const std::uint8_t block = bytes[at];
        if (block == 0x2C) {
            if (bytes.size() - at < kGifImageDescriptorSize)
                return std::nullopt;
            return Declared{readLe16(bytes, at + 5), readLe16(bytes, at + 7),
                            at + kGifImageDescriptorSize + colourTableSize(bytes[at + 9])};
        }
        if (block == 0x3B)
            return std::nullopt;
        if (block != 0x21) {
            ++at; // GraphicsMagick passes over stray bytes between blocks, so this does too
            continue;
        }
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < bytes.size() && bytes[at] != 0)
            at += 1u + bytes[at];
        ++at;
    }
    return std::nullopt;
}

bool isHuffmanFrameMarker(std::uint8_t marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC3 || marker == 0xC5 ||
           marker == 0xC6 || marker == 0xC7;
}

bool isArithmeticFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC9 && marker <= 0xCF && marker != 0xCC;
}

} // namespace

std::optional<std::size_t> jpegFrameHeaderAt(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 2;
    while (at + 9 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (isHuffmanFrameMarker(marker) || isArithmeticFrameMarker(marker))
            return at;
        if (marker == 0xDA)
            return std::nullopt;
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        at += standalone ? 2 : 2 + std::size_t(bytes[at + 2] << 8 | bytes[at + 3]);
    }
    return std::nullopt;
}

namespace {

// The size in the frame header of a Huffman-coded JPEG and where the frame starts; nothing for
// arithmetic coding or when no frame header comes before the first scan.
std::optional<Declared> jpegFrame(std::span<const std::uint8_t> bytes)
{
    const std::optional<std::size_t> at = jpegFrameHeaderAt(bytes);
    if (!at || !isHuffmanFrameMarker(bytes[*at + 1]))
        return std::nullopt;
    return Declared{std::uint32_t(bytes[*at + 7] << 8 | bytes[*at + 8]),
                    std::uint32_t(bytes[*at + 5] << 8 | bytes[*at + 6]), *at};
}

std::uint64_t pngRawBytes(std::uint64_t width, std::uint64_t height, std::uint8_t depth,
                          std::uint8_t colourType)
{
    static constexpr std::uint8_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t channels = colourType < sizeof kChannels ? kChannels[colourType] : 0;
    const std::uint64_t rowBytes = 1 + (width * channels * depth + 7) / 8; // filter byte first
    return height * rowBytes;
}

[[noreturn]] void tooShort(std::uint32_t width, std::uint32_t height)
{
    throw KitError(KitErrorCode::CorruptData, "the file is too short for the " + std::to_string(width) +
                                                  " x " + std::to_string(height) + " picture it declares");
}

void checkGif(std::span<const std::uint8_t> bytes)
{
    const std::optional<Declared> frame = firstGifFrame(bytes);
    if (!frame || frame->width == 0 || frame->height == 0)
        return;
    checkPictureSize(frame->width, frame->height);
    const std::uint64_t data = bytes.size() > frame->dataOffset ? bytes.size() - frame->dataOffset : 0;
    const std::uint64_t most = data * 8 / kLzwFewestCodeBits * kLzwMostPixelsPerCode;
    if (std::uint64_t(frame->width) * frame->height > most)
        tooShort(frame->width, frame->height);
}

void checkPng(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kPngIhdrEnd || readBe32(bytes, 12) != 0x49484452u) // "IHDR"
        return;
    const std::uint32_t width = readBe32(bytes, 16);
    const std::uint32_t height = readBe32(bytes, 20);
    if (width == 0 || height == 0)
        return;
    checkPictureSize(width, height);
    const std::uint64_t raw = pngRawBytes(width, height, bytes[24], bytes[25]);
    if (raw > (bytes.size() - kPngIhdrEnd + 1) * kDeflateMostRatio)
        tooShort(width, height);
}

// The fields of a classic TIFF file's first directory, in the file's byte order; values the
// bytes do not hold read as nothing.
class TiffDirectory {
public:
    explicit TiffDirectory(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
        if (bytes.size() < 8 || !(bytes[0] == bytes[1] && (bytes[0] == 'I' || bytes[0] == 'M')))
            return;
        m_bigEndian = bytes[0] == 'M';
        if (number(2, 2) != 42) // BigTIFF (43) and others are left to the reader
            return;
        m_entries = number(4, 4).value_or(0);
    }

    // The index-th value of the field, or nothing.
    std::optional<std::uint32_t> value(std::uint16_t tag, std::uint32_t index = 0) const
    {
        const std::optional<std::uint32_t> count = number(m_entries, 2);
        for (std::uint32_t i = 0; count && i < *count; ++i) {
            const std::size_t entry = std::size_t(m_entries) + 2 + 12 * std::size_t(i);
            if (number(entry, 2) != tag)
                continue;
            const std::optional<std::uint32_t> type = number(entry + 2, 2);
            const std::optional<std::uint32_t> values = number(entry + 4, 4);
            const std::size_t size = type == 3u ? 2 : type == 4u ? 4 : 0; // SHORT or LONG
            if (!type || !values || size == 0 || index >= *values)
                return std::nullopt;
            const std::uint64_t inline4 = std::uint64_t(*values) * size;
            const std::optional<std::uint32_t> at = inline4 <= 4 ? entry + 8 : number(entry + 8, 4);
            return at ? number(std::size_t(*at) + index * size, size) : std::nullopt;
        }
        return std::nullopt;
    }

private:
    std::optional<std::uint32_t> number(std::size_t offset, std::size_t size) const
    {
        if (offset == 0 || offset > m_bytes.size() || m_bytes.size() - offset < size)
            return std::nullopt;
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t at = m_bigEndian ? offset + i : offset + size - 1 - i;
            n = (n << 8) | m_bytes[at];
        }
        return n;
    }

    std::span<const std::uint8_t> m_bytes;
    bool m_bigEndian = false;
    std::uint32_t m_entries = 0; // where the first directory starts
};

// The bytes of the file the strips (or tiles) of the first picture can have, each as much of
// its declared count as lies in the file; nothing when the counts are missing.
std::optional<std::uint64_t> tiffDataBytes(const TiffDirectory &directory, std::size_t fileSize)
{
    const bool tiled = directory.value(325).has_value();
    const std::uint16_t offsetsTag = tiled ? 324 : 273;
    const std::uint16_t countsTag = tiled ? 325 : 279;
    std::uint64_t total = 0;
    bool any = false;
    for (std::uint32_t i = 0;; ++i) {
        const std::optional<std::uint32_t> offset = directory.value(offsetsTag, i);
        const std::optional<std::uint32_t> count = directory.value(countsTag, i);
        if (!offset || !count)
            break;
        any = true;
        if (*offset < fileSize)
            total += std::min<std::uint64_t>(*count, fileSize - *offset);
    }
    return any ? std::optional(total) : std::nullopt;
}

void checkTiff(std::span<const std::uint8_t> bytes)
{
    const TiffDirectory directory(bytes);
    const std::uint32_t width = directory.value(256).value_or(0);
    const std::uint32_t height = directory.value(257).value_or(0);
    const std::uint16_t compression = std::uint16_t(directory.value(259).value_or(1));
    const auto ratio =
        std::find_if(std::begin(kTiffRatios), std::end(kTiffRatios),
                     [&](const TiffCompressionRatio &r) { return r.compression == compression; });
    if (width == 0 || height == 0 || ratio == std::end(kTiffRatios) || directory.value(262) == kTiffYCbCr)
        return;
    const std::optional<std::uint64_t> data = tiffDataBytes(directory, bytes.size());
    if (!data)
        return;
    checkPictureSize(width, height);
    const std::uint64_t bitsPerPixel =
        std::uint64_t(directory.value(258).value_or(1)) * directory.value(277).value_or(1);
    const std::uint64_t raw = (std::uint64_t(width) * bitsPerPixel + 7) / 8 * height;
    if (raw > *data * ratio->mostRawPerByte)
        tooShort(width, height);
}

void checkJpeg(std::span<const std::uint8_t> bytes)
{
    const std::optional<Declared> frame = jpegFrame(bytes);
    if (!frame || frame->width == 0 || frame->height == 0) // a height of 0 comes later, in a DNL
        return;
    checkPictureSize(frame->width, frame->height);
    if (std::uint64_t(frame->width) * frame->height >
        (bytes.size() - frame->dataOffset) * kJpegMostPixelsPerByte)
        tooShort(frame->width, frame->height);
}

// Nothing for an empty picture, which no reader makes: its header says nothing of its size.
std::optional<std::uint64_t> areaOf(std::uint64_t width, std::uint64_t height)
{
    return width * height > 0 ? std::optional(width * height) : std::nullopt;
}

// The sizes in a DIB header: 16 bits in the OS/2 one of 12 bytes, else 32, the height signed
// (negative for rows top-down).
std::optional<std::uint64_t> dibPixels(std::span<const std::uint8_t> dib)
{
    if (dib.size() < 12)
        return std::nullopt;
    if (readLe32(dib, 0) == kCoreHeaderSize)
        return areaOf(readLe16(dib, 4), readLe16(dib, 6));
    if (dib.size() < 12 + 4)
        return std::nullopt;
    const auto height = std::int32_t(readLe32(dib, 8));
    return areaOf(readLe32(dib, 4), std::uint64_t(height < 0 ? -std::int64_t(height) : height));
}

} // namespace

std::optional<std::uint64_t> declaredPixelCount(SourceFormat format, std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kTgaHeader = 18;
    constexpr std::size_t kPcxHeader = 12;
    switch (format) {
    case SourceFormat::Bmp: // not an array of bitmaps ("BA"), whose first header lies further on
        if (bytes.size() < kBmpFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
            return std::nullopt;
        return dibPixels(bytes.subspan(kBmpFileHeaderSize));
    case SourceFormat::Dib: return dibPixels(bytes);
    case SourceFormat::Tga:
        return bytes.size() < kTgaHeader ? std::nullopt : areaOf(readLe16(bytes, 12), readLe16(bytes, 14));
    case SourceFormat::Pcx:
        if (bytes.size() < kPcxHeader)
            return std::nullopt;
        return areaOf(std::uint16_t(readLe16(bytes, 8) - readLe16(bytes, 4) + 1),
                      std::uint16_t(readLe16(bytes, 10) - readLe16(bytes, 6) + 1));
    case SourceFormat::Png:
        return bytes.size() < kPngIhdrEnd ? std::nullopt : areaOf(readBe32(bytes, 16), readBe32(bytes, 20));
    case SourceFormat::Gif: {
        const std::optional<Declared> frame = firstGifFrame(bytes);
        return frame ? areaOf(frame->width, frame->height) : std::nullopt;
    }
    case SourceFormat::Jpeg: {
        const std::optional<Declared> frame = jpegFrame(bytes);
        return frame ? areaOf(frame->width, frame->height) : std::nullopt;
    }
    case SourceFormat::Tiff: {
        const TiffDirectory directory(bytes);
        const std::optional<std::uint32_t> width = directory.value(256);
        const std::optional<std::uint32_t> height = directory.value(257);
        return width && height ? areaOf(*width, *height) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

void checkDeclaredSize(SourceFormat format, std::span<const std::uint8_t> bytes)
{
    if (format == SourceFormat::Gif)
        checkGif(bytes);
    else if (format == SourceFormat::Png)
        checkPng(bytes);
    else if (format == SourceFormat::Jpeg)
        checkJpeg(bytes);
    else if (format == SourceFormat::Tiff)
        checkTiff(bytes);
}

} // namespace orvell::kit
