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

} // namespace

void checkDeclaredSize(SourceFormat format, std::span<const std::uint8_t> bytes)
{
    if (format == SourceFormat::Gif)
        checkGif(bytes);
    else if (format == SourceFormat::Png)
        checkPng(bytes);
}

} // namespace orvell::kit
