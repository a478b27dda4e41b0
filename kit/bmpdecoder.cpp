#include "bmpdecoder.h"

#include <algorithm>
#include <bit>

#include "kit/dibheader.h"
#include "kit/greyscale.h"
#include "kit/limits.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kInfoMaskBytes = 12; // red, green and blue after a 40-byte header

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative when the rows run from the top
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t coloursUsed = 0;

    std::int64_t rows() const { return height < 0 ? -height : height; }
    bool indexed() const { return bits <= 8; }
};

// Where each colour of a 32-bit pixel lies; the alpha mask is 0 when it has none.
struct Masks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

struct Layout {
    Header header;
    Palette palette;
    Masks masks;
    std::size_t rowsAt = 0;
    std::size_t stride = 0; // rows are padded to four bytes
};

// The header at `at`, which the caller has checked lies within the bytes.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes, std::size_t at)
{
    if (bytes.size() - at < 4)
        return std::nullopt;
    Header header;
    header.size = readLe32(bytes, at);
    if (header.size != kCoreHeaderSize && header.size != kInfoHeaderSize && header.size != kV4HeaderSize &&
        header.size != kV5HeaderSize)
        return std::nullopt;
    if (bytes.size() - at < header.size)
        return std::nullopt;
    if (header.size == kCoreHeaderSize) {
        header.width = std::int16_t(readLe16(bytes, at + 4));
        header.height = std::int16_t(readLe16(bytes, at + 6));
        header.planes = readLe16(bytes, at + 8);
        header.bits = readLe16(bytes, at + 10);
        return header;
    }
    header.width = std::int32_t(readLe32(bytes, at + 4));
    header.height = std::int32_t(readLe32(bytes, at + 8));
    header.planes = readLe16(bytes, at + 12);
    header.bits = readLe16(bytes, at + 14);
    header.compression = readLe32(bytes, at + 16);
    header.coloursUsed = readLe32(bytes, at + 32);
    return header;
}

bool plainKind(const Header &header)
{
    const std::uint32_t bits = header.bits;
    const bool rgb =
        header.compression == kBiRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
    const bool fields = header.compression == kBiBitfields && bits == 32;
    return header.planes == 1 && (rgb || fields) && (!header.indexed() || header.coloursUsed <= 1u << bits);
}

bool withinLimits(const Header &header)
{
    return header.width > 0 && header.rows() > 0 && header.width <= kMaxPictureSide &&
           header.rows() <= kMaxPictureSide && header.width * header.rows() <= kMaxPicturePixels;
}

// The table right after the header, where GraphicsMagick reads it whatever the offset of the
// rows: the entries the header counts, or as many as the depth has.
std::optional<Palette> colourTable(std::span<const std::uint8_t> bytes, std::size_t at, const Header &header)
{
    const std::size_t entries = header.coloursUsed != 0 ? header.coloursUsed : std::size_t(1) << header.bits;
    const std::size_t entryBytes = header.size == kCoreHeaderSize ? 3 : 4;
    const std::size_t start = at + header.size;
    if ((bytes.size() - start) / entryBytes < entries)
        return std::nullopt;
    Palette palette(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t *entry = bytes.data() + start + i * entryBytes;
        palette[i] = {entry[2], entry[1], entry[0]};
    }
    return palette;
}

bool wholeByte(std::uint32_t mask)
{
    return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
}

// The masks as GraphicsMagick takes them: plain 32-bit pixels always with the fourth byte as
// alpha, bit fields after a 40-byte header without alpha, in a larger header with its own.
// Nothing unless every colour fills a byte of its own.
std::optional<Masks> masksOf(std::span<const std::uint8_t> bytes, std::size_t at, const Header &header)
{
    Masks masks{0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u};
    if (header.compression == kBiBitfields) {
        if (bytes.size() - at < kInfoHeaderSize + kInfoMaskBytes)
            return std::nullopt;
        masks = {readLe32(bytes, at + 40), readLe32(bytes, at + 44), readLe32(bytes, at + 48),
                 header.size == kInfoHeaderSize ? 0u : readLe32(bytes, at + 52)};
    }
    const bool colours = wholeByte(masks.red) && wholeByte(masks.green) && wholeByte(masks.blue) &&
                         (masks.alpha == 0 || wholeByte(masks.alpha));
    const int filled = std::popcount(masks.red | masks.green | masks.blue | masks.alpha);
    const bool apart = filled == (masks.alpha != 0 ? 32 : 24);
    return colours && apart ? std::optional(masks) : std::nullopt;
}

// Where the rows may start at the earliest: past the header and the masks after a 40-byte one.
std::size_t headerEnd(std::size_t at, const Header &header)
{
    const bool maskBytes = header.size == kInfoHeaderSize && header.compression == kBiBitfields;
    return at + header.size + (maskBytes ? kInfoMaskBytes : 0);
}

std::optional<Layout> readLayout(std::span<const std::uint8_t> bytes, std::size_t at, std::uint64_t rowsAt)
{
    Layout layout;
    const std::optional<Header> header = readHeader(bytes, at);
    if (!header || !plainKind(*header) || !withinLimits(*header) || rowsAt < headerEnd(at, *header))
        return std::nullopt;
    layout.header = *header;
    if (header->indexed()) {
        std::optional<Palette> palette = colourTable(bytes, at, *header);
        if (!palette)
            return std::nullopt;
        layout.palette = std::move(*palette);
    } else if (header->bits == 32) {
        const std::optional<Masks> masks = masksOf(bytes, at, *header);
        if (!masks)
            return std::nullopt;
        layout.masks = *masks;
    }
    const std::uint64_t stride = (std::uint64_t(header->width) * header->bits + 31) / 32 * 4;
    if (rowsAt > bytes.size() || (bytes.size() - rowsAt) / stride < std::uint64_t(header->rows()))
        return std::nullopt;
    layout.rowsAt = std::size_t(rowsAt);
    layout.stride = std::size_t(stride);
    return layout;
}

// The stored row that holds row y of the picture counted from the top.
const std::uint8_t *storedRow(std::span<const std::uint8_t> bytes, const Layout &layout, int y)
{
    const std::int64_t rows = layout.header.rows();
    const std::int64_t stored = layout.header.height < 0 ? y : rows - 1 - y;
    return bytes.data() + layout.rowsAt + std::size_t(stored) * layout.stride;
}

// False when an index lies beyond the table.
bool readIndexes(std::span<const std::uint8_t> bytes, const Layout &layout, Picture &picture)
{
    const unsigned bits = layout.header.bits;
    const unsigned mask = (1u << bits) - 1;
    unsigned highest = 0;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *in = storedRow(bytes, layout, y);
        std::uint8_t *out = picture.row(y);
        if (bits == 8) {
            std::copy(in, in + picture.width, out);
            highest = std::max<unsigned>(highest, *std::max_element(out, out + picture.width));
            continue;
        }
        for (std::size_t x = 0; x < std::size_t(picture.width); ++x) {
            const std::size_t bit = x * bits; // the leftmost pixel in the highest bits
            out[x] = std::uint8_t((in[bit / 8] >> (8 - bits - bit % 8)) & mask);
            highest = std::max<unsigned>(highest, out[x]);
        }
    }
    return highest < picture.palette.size();
}

void readTriples(std::span<const std::uint8_t> bytes, const Layout &layout, Picture &picture)
{
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *in = storedRow(bytes, layout, y);
        std::uint8_t *out = picture.row(y);
        for (int x = 0; x < picture.width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

// False unless the alpha is the same everywhere and either none (all zero, which GraphicsMagick
// reads as absent) or opaque; anything between would be composited.
bool readWords(std::span<const std::uint8_t> bytes, const Layout &layout, Picture &picture)
{
    const auto byteOf = [](std::uint32_t mask) { return std::size_t(std::countr_zero(mask) / 8); };
    const std::size_t red = byteOf(layout.masks.red);
    const std::size_t green = byteOf(layout.masks.green);
    const std::size_t blue = byteOf(layout.masks.blue);
    const std::size_t alpha = layout.masks.alpha != 0 ? byteOf(layout.masks.alpha) : 0;
    std::uint8_t alphaAll = 0xFF;
    std::uint8_t alphaAny = 0;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t *in = storedRow(bytes, layout, y);
        std::uint8_t *out = picture.row(y);
        for (int x = 0; x < picture.width; ++x, in += 4, out += 3) {
            out[0] = in[red];
            out[1] = in[green];
            out[2] = in[blue];
            alphaAll &= in[alpha];
            alphaAny |= in[alpha];
        }
    }
    return layout.masks.alpha == 0 || alphaAll == 0xFF || alphaAny == 0;
}

std::optional<Picture> decodeAt(std::span<const std::uint8_t> bytes, std::size_t headerAt,
                                std::uint64_t rowsAt)
{
    const std::optional<Layout> layout = readLayout(bytes, headerAt, rowsAt);
    if (!layout)
        return std::nullopt;
    const int width = int(layout->header.width);
    const int height = int(layout->header.rows());
    if (layout->header.indexed()) {
        Picture picture = makePalettised(width, height, layout->palette);
        return readIndexes(bytes, *layout, picture) ? std::optional(std::move(picture)) : std::nullopt;
    }
    Picture picture = makeTrueColour(width, height, Rgb{});
    if (layout->header.bits == 24)
        readTriples(bytes, *layout, picture);
    else if (!readWords(bytes, *layout, picture))
        return std::nullopt;
    // GraphicsMagick gives a colour picture all of whose pixels are grey in grey.
    return allPixelsGrey(picture) ? toGreyscale(picture) : picture;
}

} // namespace

std::optional<Picture> decodeBmp(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kBmpFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    // GraphicsMagick refuses a file shorter than its file header says.
    const std::uint32_t declaredSize = readLe32(bytes, 2);
    if (declaredSize != 0 && declaredSize > bytes.size())
        return std::nullopt;
    return decodeAt(bytes, kBmpFileHeaderSize, readLe32(bytes, 10));
}

std::optional<Picture> decodeDib(std::span<const std::uint8_t> bytes)
{
    const std::optional<std::uint32_t> rowsAt = dibPixelOffset(bytes);
    if (!rowsAt)
        return std::nullopt;
    return decodeAt(bytes, 0, *rowsAt);
}

} // namespace orvell::kit
