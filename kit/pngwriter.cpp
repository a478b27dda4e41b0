/*
 * Builds a PNG file in memory from a picture. layoutOf picks the colour type, depth and row size
 * that the later steps share; the rows are filtered or packed into one buffer, which is cut into
 * slices that are deflated separately and joined into a single zlib stream for the one IDAT chunk.
 * Filtering must be complete before deflating begins, since a slice after the first also reads the
 * bytes before its own as its dictionary.
 */
#include "pngwriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include <zlib.h>

#include "kit/greyscale.h"
#include "kit/kiterror.h"
#include "kit/parallel.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kSliceBytes = std::size_t(1) << 15;  // filtered bytes deflated by one thread
constexpr std::size_t kWindowBytes = std::size_t(1) << 15; // deflate's window: a slice's dictionary

enum ColourType : std::uint8_t { kGrey = 0, kRgb = 2, kIndexed = 3 };
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

struct Layout {
    ColourType colourType = kRgb;
    int depth = 8;
    std::size_t rowBytes = 0;   ///< packed samples of a row, without the filter byte
    std::size_t pixelBytes = 3; ///< the distance the filters look back
};

bool isGreyRamp(const Picture &picture)
{
    // With this palette an index equals its grey level, so the pixels go out unchanged as grey
    // samples and need no PLTE chunk.
    return picture.hasPalette() && picture.palette == greyPalette();
}

Layout layoutOf(const Picture &picture)
{
    const std::size_t width = std::size_t(picture.width);
    if (!picture.hasPalette())
        return {kRgb, 8, width * 3, 3};
    if (isGreyRamp(picture))
        return {kGrey, 8, width, 1};
    const int depth = pngDepthForPaletteSize(picture.palette.size());
    return {kIndexed, depth, (width * std::size_t(depth) + 7) / 8, 1};
}

// Packs a row of index bytes at `depth` bits a pixel, the leftmost pixel in the highest bits.
void packRow(const std::uint8_t *indexes, int width, int depth, std::uint8_t *packed)
{
    if (depth == 8) {
        std::memcpy(packed, indexes, std::size_t(width));
        return;
    }
    const int perByte = 8 / depth;
    // The loop only ORs bits in, so old contents must be cleared first. An index must fit in depth
    // bits, or it spills into the pixel to its left. At depth 2 the indexes 1, 2, 3 shift by 6, 4
    // and 2 and give 0x40 | 0x20 | 0x0C = 0x6C.
    std::memset(packed, 0, (std::size_t(width) * std::size_t(depth) + 7) / 8);
    for (int x = 0; x < width; ++x)
        packed[x / perByte] |= std::uint8_t(indexes[x] << (8 - depth * (x % perByte + 1)));
}

// Predicts with the neighbour nearest to left + up - upLeft. Ties go to left, then up, as the PNG
// standard fixes, because a decoder must repeat the same choice. For 10, 20 and 15 the estimate is
// 15, so upLeft wins at distance 0.
std::uint8_t paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return std::uint8_t(left);
    return std::uint8_t(toUp <= toUpLeft ? up : upLeft);
}

void filterRow(Filter filter, const std::uint8_t *row, const std::uint8_t *above, std::size_t size,
               std::size_t back, std::uint8_t *out)
{
    for (std::size_t i = 0; i < size; ++i) {
        // Neighbours outside the picture count as 0: the first three bytes of an RGB row have no
        // left, and the top row has nothing above.
        const int left = i >= back ? row[i - back] : 0;
        const int up = above ? above[i] : 0;
        const int upLeft = above && i >= back ? above[i - back] : 0;
        int predicted = 0;
        switch (filter) {
        case kNone: predicted = 0; break;
        case kSub: predicted = left; break;
        case kUp: predicted = up; break;
        case kAverage: predicted = (left + up) / 2; break;
        case kPaeth: predicted = paeth(left, up, upLeft); break;
        }
        // Wraps modulo 256, which a decoder undoes the same way: 5 predicted as 10 is stored as
        // 251, and 251 + 10 wraps back to 5. The cost function reads that 251 as -5 and counts 5.
        out[i] = std::uint8_t(row[i] - predicted);
    }
}

// The usual choice for samples: the filter whose output, read as signed bytes, sums smallest.
std::uint64_t cost(std::span<const std::uint8_t> filtered)
{
    std::uint64_t sum = 0;
    for (std::uint8_t byte : filtered)
        sum += std::uint64_t(std::abs(int(std::int8_t(byte))));
    return sum;
}

// Row y, its filter byte first, into `out` (rowBytes + 1 bytes); `trial` (rowBytes bytes) holds
// each filter's output while it is weighed.
void filteredRow(const Picture &picture, const Layout &layout, int y, std::span<std::uint8_t> trial,
                 std::uint8_t *out)
{
    if (layout.colourType == kIndexed) {
        out[0] = kNone;
        packRow(picture.row(y), picture.width, layout.depth, out + 1);
        return;
    }
    const std::uint8_t *row = picture.row(y);
    // This is the unfiltered row, as a decoder will have rebuilt it by then, so rows can be
    // filtered in any order.
    const std::uint8_t *above = y > 0 ? picture.row(y - 1) : nullptr;
    std::uint64_t best = UINT64_MAX;
    for (Filter filter : {kNone, kSub, kUp, kAverage, kPaeth}) {
        filterRow(filter, row, above, layout.rowBytes, layout.pixelBytes, trial.data());
        const std::uint64_t c = cost(trial);
        // Strictly less, so a tie keeps the earlier filter: an all-zero row stays with kNone.
        if (c < best) {
            best = c;
            out[0] = filter;
            std::copy(trial.begin(), trial.end(), out + 1);
        }
    }
}

struct ZStream {
    z_stream z{};
    bool open = false;
    ~ZStream()
    {
        if (open)
            deflateEnd(&z);
    }
};

// Deflates one slice of the filtered rows as raw deflate data, primed with the bytes before it
// so that matches reach back across the seam; every slice but the last ends on a byte boundary.
std::vector<std::uint8_t> deflateSlice(std::span<const std::uint8_t> all, std::size_t begin, std::size_t end,
                                       bool last)
{
    ZStream stream;
    // Negative window bits ask for raw deflate without header or checksum, since imageData writes
    // one of each for the joined stream.
    if (deflateInit2(&stream.z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw KitError(KitErrorCode::OutOfMemory);
    stream.open = true;
    const std::size_t primed = std::min(begin, kWindowBytes);
    if (primed > 0)
        deflateSetDictionary(&stream.z, all.data() + begin - primed, uInt(primed));
    // The slice is deflated in one call, so the buffer must hold the whole result; the spare 16
    // bytes leave room for the empty block that Z_SYNC_FLUSH appends.
    std::vector<std::uint8_t> out(deflateBound(&stream.z, uLong(end - begin)) + 16);
    stream.z.next_in = const_cast<Bytef *>(all.data() + begin);
    stream.z.avail_in = uInt(end - begin);
    stream.z.next_out = out.data();
    stream.z.avail_out = uInt(out.size());
    const int result = deflate(&stream.z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (result != (last ? Z_STREAM_END : Z_OK) || stream.z.avail_in != 0)
        throw KitError(KitErrorCode::WriteFailed, "PNG: deflate failed");
    out.resize(out.size() - stream.z.avail_out);
    return out;
}

void putBigEndian(std::vector<std::uint8_t> &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

void putChunk(std::vector<std::uint8_t> &file, const char (&type)[5], std::span<const std::uint8_t> data)
{
    putBigEndian(file, std::uint32_t(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the start at typeAt.
    const uLong crc = crc32(0, file.data() + typeAt, uInt(file.size() - typeAt));
    putBigEndian(file, std::uint32_t(crc));
}

std::vector<std::uint8_t> headerData(const Picture &picture, const Layout &layout)
{
    std::vector<std::uint8_t> data;
    putBigEndian(data, std::uint32_t(picture.width));
    putBigEndian(data, std::uint32_t(picture.height));
    data.insert(data.end(), {std::uint8_t(layout.depth), layout.colourType, 0, 0, 0});
    return data;
}

std::vector<std::uint8_t> paletteData(const Picture &picture)
{
    std::vector<std::uint8_t> data;
    for (const Rgb &colour : picture.palette)
        data.insert(data.end(), {colour.r, colour.g, colour.b});
    return data;
}

// One slice's deflate data, with the Adler-32 of the filtered bytes it holds and their count.
struct DeflatedSlice {
    std::vector<std::uint8_t> bytes;
    uLong check = 0;
    std::size_t length = 0;
};

// The zlib stream of the filtered rows: header, the slices' deflate data in order, Adler-32.
std::vector<std::uint8_t> imageData(const Picture &picture, const Layout &layout)
{
    const std::size_t stride = layout.rowBytes + 1;
    const std::size_t height = std::size_t(picture.height);
    std::vector<std::uint8_t> filtered(stride * height);
    const int threads = defaultThreadCount();
    // Each part has its own trial buffer and writes only its own rows of filtered, so the threads
    // share nothing that they change.
    forEachSlice(height, partsFor(height, 16, threads), [&](std::size_t begin, std::size_t end, int) {
        std::vector<std::uint8_t> trial(layout.rowBytes);
        for (std::size_t y = begin; y < end; ++y)
            filteredRow(picture, layout, int(y), trial, filtered.data() + y * stride);
    });

    // A row of 1000 RGB pixels has a stride of 3001, so 10 rows count towards a slice; a stride
    // above 32768 still gives 1. The thread count must stay out of this sum, because the cuts
    // affect the deflated bytes.
    const std::size_t rowsPerSlice = std::max<std::size_t>(1, kSliceBytes / stride);
    const int slices = int(std::min<std::size_t>((height + rowsPerSlice - 1) / rowsPerSlice, 1024));
    std::vector<DeflatedSlice> deflated(static_cast<std::size_t>(slices));
    forEachSlice(filtered.size(), slices, [&](std::size_t begin, std::size_t end, int p) {
        DeflatedSlice &slice = deflated[std::size_t(p)];
        // Only the last slice may finish the stream, as a reader stops at the first block marked
        // final.
        slice.bytes = deflateSlice(filtered, begin, end, p == slices - 1);
        slice.check = adler32(adler32(0, nullptr, 0), filtered.data() + begin, uInt(end - begin));
        slice.length = end - begin;
    });

    std::vector<std::uint8_t> stream = {0x78, 0xDA}; // deflate, 32 KiB window, best compression
    uLong check = adler32(0, nullptr, 0);
    for (const DeflatedSlice &slice : deflated) {
        stream.insert(stream.end(), slice.bytes.begin(), slice.bytes.end());
        // Merges the checksums without rereading the bytes, which needs the length of the added
        // slice and the slices in order.
        check = adler32_combine(check, slice.check, z_off_t(slice.length));
    }
    putBigEndian(stream, std::uint32_t(check));
    return stream;
}

} // namespace

int pngDepthForPaletteSize(std::size_t entries)
{
    // PNG allows only these depths for indexed pictures, so 5 entries take 4 bits and 17 take 8.
    if (entries <= 2)
        return 1;
    if (entries <= 4)
        return 2;
    if (entries <= 16)
        return 4;
    return 8;
}

std::vector<std::uint8_t> pngBytes(const Picture &picture)
{
    const Layout layout = layoutOf(picture);
    static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
    putChunk(file, "IHDR", headerData(picture, layout));
    // PLTE has to come before IDAT; a reader gets the number of entries from the chunk length
    // divided by 3.
    if (layout.colourType == kIndexed)
        putChunk(file, "PLTE", paletteData(picture));
    putChunk(file, "IDAT", imageData(picture, layout));
    putChunk(file, "IEND", {});
    return file;
}

} // namespace orvell::kit
