#include "magickworkarounds.h"

#include <algorithm>
#include <span>
#include <string>

#include "kit/dibheader.h"
#include "kit/formatsniffer.h"
#include "kit/kiterror.h"
#include "kit/limits.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::size_t kRlePacketMax = 128;

MagickWorkaround unflipBitfieldBmp(std::vector<std::uint8_t> &bytes)
{
    // GraphicsMagick refuses any compression field with a negative (top-down) height, although
    // only the run-length encodings forbid it; the masks store plain rows.
    constexpr std::size_t info = kBmpFileHeaderSize;
    if (bytes.size() < info + 40 || bytes[0] != 'B' || bytes[1] != 'M' || readLe32(bytes, info) < 40)
        return {};
    const auto height = std::int32_t(readLe32(bytes, info + 8));
    const std::uint32_t compression = readLe32(bytes, info + 16);
    if (height >= 0 || height == INT32_MIN ||
        (compression != kBiBitfields && compression != kBiAlphaBitfields))
        return {};
    writeLe32(bytes, info + 8, std::uint32_t(-height));
    return {.flipRows = true};
}

struct TgaLayout {
    std::uint8_t imageType = 0;
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    unsigned bytesPerPixel = 0;
    std::uint8_t descriptor = 0;
    std::size_t dataOffset = 0;

    std::size_t pixelCount() const { return std::size_t(width) * height; }
    bool runLength() const { return imageType >= 9; }
};

TgaLayout tgaLayout(std::span<const std::uint8_t> bytes)
{
    TgaLayout layout;
    layout.imageType = bytes[2];
    layout.mapFirst = readLe16(bytes, 3);
    layout.mapLength = readLe16(bytes, 5);
    layout.width = readLe16(bytes, 12);
    layout.height = readLe16(bytes, 14);
    layout.bytesPerPixel = (bytes[16] + 7u) / 8u;
    layout.descriptor = bytes[17];
    const std::size_t mapBytes = bytes[1] == 1 ? std::size_t(layout.mapLength) * ((bytes[7] + 7u) / 8u) : 0;
    layout.dataOffset = kTgaHeaderSize + bytes[0] + mapBytes;
    return layout;
}

// Calls visit(pixelBytes, count) for every stored pixel value of a raw or run-length TGA, where
// count is how many pixels share that value; false when the data ends early.
template <typename Visit>
bool walkTgaPixels(std::span<std::uint8_t> bytes, const TgaLayout &layout, Visit visit)
{
    std::size_t at = layout.dataOffset;
    std::size_t left = layout.pixelCount();
    const std::size_t size = layout.bytesPerPixel;
    if (!layout.runLength()) {
        if (bytes.size() < at || (bytes.size() - at) / size < left)
            return false;
        for (; left > 0; --left, at += size)
            visit(bytes.subspan(at, size), std::size_t(1));
        return true;
    }
    while (left > 0) {
        if (at >= bytes.size())
            return false;
        const std::uint8_t packet = bytes[at++];
        const std::size_t count = std::min<std::size_t>((packet & 0x7Fu) + 1u, left);
        const std::size_t stored = (packet & 0x80u) ? 1 : count;
        if ((bytes.size() - at) / size < stored)
            return false;
        for (std::size_t i = 0; i < stored; ++i, at += size)
            visit(bytes.subspan(at, size), (packet & 0x80u) ? count : std::size_t(1));
        left -= count;
    }
    return true;
}

void checkTgaDataSize(std::span<const std::uint8_t> bytes, const TgaLayout &layout)
{
    // GraphicsMagick takes the pixel memory of the declared size before it finds the data short,
    // so a few bytes declaring 16384 x 16384 would cost 2 GiB. A run-length packet holds at least
    // one pixel value and stands for at most 128 pixels.
    if (std::int64_t(layout.pixelCount()) > kMaxPicturePixels)
        throw KitError(KitErrorCode::PictureTooLarge,
                       std::to_string(layout.width) + " x " + std::to_string(layout.height));
    const std::size_t available = bytes.size() > layout.dataOffset ? bytes.size() - layout.dataOffset : 0;
    const std::size_t size = layout.bytesPerPixel;
    const std::size_t most = layout.runLength() ? available / (1 + size) * kRlePacketMax : available / size;
    if (layout.pixelCount() > most)
        throw KitError(KitErrorCode::CorruptData, "picture data ends early");
}

void rebaseTgaColourMap(std::vector<std::uint8_t> &bytes, const TgaLayout &layout)
{
    // GraphicsMagick ignores the first-entry index of a colour map, so pixel values, which count
    // from that index, run past its colour map. Counting them from 0 instead is the same picture.
    if (layout.mapFirst == 0)
        return;
    bool inRange = true;
    const auto check = [&](std::span<std::uint8_t> pixel, std::size_t) {
        const unsigned value = layout.bytesPerPixel == 1 ? pixel[0] : readLe16(pixel, 0);
        if (value < layout.mapFirst || value - layout.mapFirst >= layout.mapLength)
            inRange = false;
    };
    if (!walkTgaPixels(bytes, layout, check) || !inRange)
        return; // left for GraphicsMagick to report
    walkTgaPixels(bytes, layout, [&](std::span<std::uint8_t> pixel, std::size_t) {
        if (layout.bytesPerPixel == 1)
            pixel[0] = std::uint8_t(pixel[0] - layout.mapFirst);
        else
            writeLe16(pixel, 0, readLe16(pixel, 0) - layout.mapFirst);
    });
    writeLe16(bytes, 3, 0);
}

void expandGreyAlphaTga(std::vector<std::uint8_t> &bytes, const TgaLayout &layout)
{
    // GraphicsMagick cannot store 16-bit grey with alpha; the same pixels as 32-bit true colour
    // it reads, keeping the origin bits so it still turns the rows the right way.
    const bool hasAlpha = (layout.descriptor & 0x0Fu) != 0;
    std::vector<std::uint8_t> out;
    out.reserve(kTgaHeaderSize + layout.pixelCount() * 4);
    out.assign(kTgaHeaderSize, 0);
    out[2] = 2;
    std::copy(bytes.begin() + 8, bytes.begin() + 16, out.begin() + 8);
    out[16] = 32;
    out[17] = std::uint8_t((layout.descriptor & 0x30u) | (hasAlpha ? 8u : 0u));
    const bool complete = walkTgaPixels(bytes, layout, [&](std::span<std::uint8_t> pixel, std::size_t count) {
        const std::uint8_t alpha = hasAlpha ? pixel[1] : 0xFF;
        for (std::size_t i = 0; i < count; ++i)
            out.insert(out.end(), {pixel[0], pixel[0], pixel[0], alpha});
    });
    if (!complete)
        throw KitError(KitErrorCode::CorruptData, "grey and alpha data ends early");
    bytes = std::move(out);
}

} // namespace

MagickWorkaround prepareForMagick(SourceFormat format, std::vector<std::uint8_t> &bytes)
{
    if (format == SourceFormat::Bmp)
        return unflipBitfieldBmp(bytes);
    if (format != SourceFormat::Tga || !isTgaHeader(bytes))
        return {};
    const TgaLayout layout = tgaLayout(bytes);
    checkTgaDataSize(bytes, layout);
    // GraphicsMagick honours the top-to-bottom bit of the origin but not the right-to-left one.
    const MagickWorkaround result{.flipColumns = (layout.descriptor & 0x10u) != 0};
    if (layout.imageType == 1 || layout.imageType == 9)
        rebaseTgaColourMap(bytes, layout);
    else if ((layout.imageType == 3 || layout.imageType == 11) && layout.bytesPerPixel == 2)
        expandGreyAlphaTga(bytes, layout);
    return result;
}

} // namespace orvell::kit
