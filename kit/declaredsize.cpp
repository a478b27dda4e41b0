#include "declaredsize.h"

#include <optional>
#include <string>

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

// The size in the frame header of a Huffman-coded JPEG and where the frame starts; nothing for
// arithmetic coding or when no frame header comes before the first scan.
std::optional<Declared> jpegFrame(std::span<const std::uint8_t> bytes)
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
        if (isHuffmanFrameMarker(marker))
            return Declared{std::uint32_t(bytes[at + 7] << 8 | bytes[at + 8]),
                            std::uint32_t(bytes[at + 5] << 8 | bytes[at + 6]), at};
        if (isArithmeticFrameMarker(marker) || marker == 0xDA)
            return std::nullopt;
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        at += standalone ? 2 : 2 + std::size_t(bytes[at + 2] << 8 | bytes[at + 3]);
    }
    return std::nullopt;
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

} // namespace

void checkDeclaredSize(SourceFormat format, std::span<const std::uint8_t> bytes)
{
    if (format == SourceFormat::Gif)
        checkGif(bytes);
    else if (format == SourceFormat::Png)
        checkPng(bytes);
    else if (format == SourceFormat::Jpeg)
        checkJpeg(bytes);
}

} // namespace orvell::kit
