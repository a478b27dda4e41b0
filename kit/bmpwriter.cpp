/*
 * Turns a picture into the bytes of an uncompressed BMP and hands them out in pieces. writeBmp
 * sends the headers and colour table in one call, then the rows in chunks, reusing one buffer that
 * packRow fills row by row. bmpBytes takes the same path and joins the pieces in memory, so both
 * give the same bytes.
 */
#include "bmpwriter.h"

#include <algorithm>

#include "kit/dibheader.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dots an inch

// Rows are padded to whole 32-bit words: 5 pixels at 24 bits make 120 bits, so (120 + 31) / 32 = 4
// words, 16 bytes for 15 of data.
std::size_t strideOf(const Picture &picture)
{
    const std::size_t bits = std::size_t(picture.width) * std::size_t(picture.bitsPerPixel);
    return (bits + 31) / 32 * 4;
}

// Leftmost pixel in the highest bits, as BMP packs them; `out` starts cleared.
template <int kBits> void packIndices(const std::uint8_t *in, int width, std::uint8_t *out)
{
    constexpr int kPerByte = 8 / kBits;
    const int whole = width / kPerByte;
    for (int i = 0; i < whole; ++i, in += kPerByte) {
        unsigned byte = 0;
        // Each index must fit in kBits, or it would spill into the bits of the pixel before it.
        for (int k = 0; k < kPerByte; ++k)
            byte = byte << kBits | in[k];
        out[i] = std::uint8_t(byte);
    }
    // Left-over pixels fill the last byte from the top: at 4 bits and width 3, the third goes in
    // shifted by 4. With none left over, out[whole] stays untouched, as it may lie past the row.
    for (int k = 0; k < width % kPerByte; ++k)
        out[whole] = std::uint8_t(out[whole] | in[k] << (8 - kBits * (k + 1)));
}

void packRow(const Picture &picture, int y, std::uint8_t *out)
{
    const std::uint8_t *in = picture.row(y);
    switch (picture.bitsPerPixel) {
    case 24:
        for (int x = 0; x < picture.width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        break;
    case 8: std::copy(in, in + picture.width, out); break;
    case 4: packIndices<4>(in, picture.width, out); break;
    default: packIndices<1>(in, picture.width, out); break; // a picture holds 1, 4, 8 or 24 bits a pixel
    }
}

} // namespace

void writeBmp(const Picture &picture, BmpLayout layout,
              const std::function<void(std::span<const std::uint8_t>)> &write)
{
    const std::size_t stride = strideOf(picture);
    const std::uint32_t imageSize = std::uint32_t(stride * std::size_t(picture.height));
    const std::uint32_t paletteSize = picture.hasPalette() ? std::uint32_t(picture.palette.size()) : 0;
    // With 256 colours the pixels start at 40 + 1024 = 1064, or at 1078 behind the file header.
    const std::uint32_t dibPixelOffset = kInfoHeaderSize + paletteSize * 4;
    const std::uint32_t prefix = layout == BmpLayout::File ? kBmpFileHeaderSize : 0;

    std::vector<std::uint8_t> out;
    out.reserve(prefix + dibPixelOffset);
    if (layout == BmpLayout::File) {
        const auto header = bmpFileHeader(prefix + dibPixelOffset + imageSize, prefix + dibPixelOffset);
        out.insert(out.end(), header.begin(), header.end());
    }
    appendLe32(out, kInfoHeaderSize);
    appendLe32(out, std::uint32_t(picture.width));
    appendLe32(out, std::uint32_t(picture.height)); // positive: rows run bottom-up
    appendLe16(out, 1);
    appendLe16(out, std::uint32_t(picture.bitsPerPixel));
    appendLe32(out, 0); // BI_RGB
    appendLe32(out, imageSize);
    appendLe32(out, kPixelsPerMetre);
    appendLe32(out, kPixelsPerMetre);
    // Written out because 0 would mean a full table to readers of a palettised picture.
    appendLe32(out, paletteSize);
    appendLe32(out, 0); // every colour important
    for (std::uint32_t i = 0; i < paletteSize; ++i) {
        const Rgb colour = picture.palette[i];
        out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
    }
    // The buffer is overwritten next, so the callback must use or copy the bytes before returning.
    write(out);

    constexpr std::size_t kChunkBytes = std::size_t(64) << 10;
    // A row longer than a chunk still goes out, alone; a stride of 3000 gives 21 rows.
    const std::size_t rowsAChunk = std::max<std::size_t>(1, kChunkBytes / stride);
    out.resize(rowsAChunk * stride);
    // The inner loop lowers y; the last chunk may be short, hence `filled`.
    for (int y = picture.height - 1; y >= 0;) {
        std::size_t filled = 0;
        for (std::size_t row = 0; row < rowsAChunk && y >= 0; ++row, --y, filled += stride) {
            std::fill_n(out.data() + filled, stride, 0); // the padding, and the packing's start
            packRow(picture, y, out.data() + filled);
        }
        write(std::span(out.data(), filled));
    }
}

std::vector<std::uint8_t> bmpBytes(const Picture &picture, BmpLayout layout)
{
    std::vector<std::uint8_t> bytes;
    writeBmp(picture, layout, [&](std::span<const std::uint8_t> part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    });
    return bytes;
}

} // namespace orvell::kit
