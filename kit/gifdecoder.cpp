/*
 * Decodes the first image of a GIF in the plain case and gives nothing otherwise. decodeGif has
 * firstFrame walk the header, extensions and image descriptor into a Frame, then checks the size,
 * allocates the picture and lets decodeLzw fill it. decodeLzw draws codes of varying width from a
 * CodeReader and writes the indices to the rows that RowOrder names. The stages depend on their
 * order: the bounds firstFrame has checked let decodeLzw read the code size directly.
 */
#include "gifdecoder.h"

#include <array>

#include "kit/limits.h"
#include "kit/littleendian.h"

namespace orvell::kit {

namespace {

// Six bytes of signature and version, then the seven-byte logical screen descriptor.
constexpr std::size_t kHeaderSize = 13;
// Counts the 0x2C separator as well as the nine bytes of fields after it.
constexpr std::size_t kDescriptorSize = 10;
constexpr int kMostCodeBits = 12;
constexpr int kTableSize = 1 << kMostCodeBits;

struct Frame {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    Palette palette;
    std::size_t data = 0; // the minimum code size, then the sub-blocks of LZW data
};

// Bit 7 says a table is present and the low three bits n give 2^(n+1) entries of three bytes:
// flags 0x87 give 3 << 8 = 768 bytes, flags 0x80 give 6. Zero means no table.
std::size_t tableBytes(std::uint8_t flags)
{
    return (flags & 0x80u) ? 3u << ((flags & 0x07u) + 1u) : 0;
}

// The caller must already know that the whole table lies within the bytes.
Palette tableAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size)
{
    Palette palette(size / 3);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {bytes[at + 3 * i], bytes[at + 3 * i + 1], bytes[at + 3 * i + 2]};
    return palette;
}

// Where the sub-blocks starting at `at` end, past their empty last one; nothing when the file
// ends first.
std::optional<std::size_t> pastSubBlocks(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // A length byte does not count itself, so a 4-byte block at offset 20 leads to 25.
    while (at < bytes.size() && bytes[at] != 0)
        at += 1u + bytes[at];
    return at < bytes.size() ? std::optional(at + 1) : std::nullopt;
}

// A graphic control extension whose transparency flag is set.
bool transparencyExtension(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // The bytes from `at` are introducer, label, block size and flags. The caller has checked that
    // the label is in range; the flags are checked here.
    return bytes[at + 1] == 0xF9 && at + 3 < bytes.size() && bytes[at + 2] >= 1 && (bytes[at + 3] & 0x01u);
}

std::optional<Frame> firstFrame(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    const std::size_t globalSize = tableBytes(bytes[10]);
    std::size_t at = kHeaderSize + globalSize;
    if (at > bytes.size())
        return std::nullopt;
    while (at + 1 < bytes.size() && bytes[at] == 0x21) {
        if (transparencyExtension(bytes, at))
            return std::nullopt;
        // The two bytes skipped are the introducer and the label; the sub-blocks start after them.
        const std::optional<std::size_t> next = pastSubBlocks(bytes, at + 2);
        if (!next)
            return std::nullopt;
        at = *next;
    }
    // Room for the descriptor and one byte more keeps the field reads below, up to at + 9, in
    // bounds.
    if (at >= bytes.size() || bytes[at] != 0x2C || bytes.size() - at < kDescriptorSize + 1)
        return std::nullopt;
    Frame frame;
    frame.width = readLe16(bytes, at + 5);
    frame.height = readLe16(bytes, at + 7);
    const std::uint8_t flags = bytes[at + 9];
    // A frame counts as placed when its offset is not 0, 0 or its size differs from the logical
    // screen's.
    const bool placed = readLe16(bytes, at + 1) != 0 || readLe16(bytes, at + 3) != 0 ||
                        frame.width != readLe16(bytes, 6) || frame.height != readLe16(bytes, 8);
    const std::size_t localSize = tableBytes(flags);
    // A local table takes precedence over the global one.
    const std::size_t tableAtByte = localSize ? at + kDescriptorSize : kHeaderSize;
    frame.data = at + kDescriptorSize + localSize;
    // The check on frame.data must come before tableAt, since a local table may run past the end
    // of the file.
    if (placed || frame.width == 0 || frame.height == 0 || (!localSize && !globalSize) ||
        frame.data >= bytes.size())
        return std::nullopt;
    frame.interlaced = flags & 0x40u;
    frame.palette = tableAt(bytes, tableAtByte, localSize ? localSize : globalSize);
    return frame;
}

// The bits of the LZW data, least significant first, read across its sub-blocks.
class CodeReader {
public:
    CodeReader(std::span<const std::uint8_t> bytes, std::size_t at)
        : m_bytes(bytes)
        , m_at(at)
    {}

    // The next code of `bits` bits, or -1 when the data ends first.
    int next(int bits)
    {
        // At most 11 bits are held when a byte is added, as codes have up to 12, so 19 bits at
        // most sit in the 32-bit buffer.
        while (m_count < bits) {
            if (m_blockLeft == 0) {
                if (m_at >= m_bytes.size() || m_bytes[m_at] == 0)
                    return -1;
                m_blockLeft = m_bytes[m_at++];
            }
            if (m_at >= m_bytes.size())
                return -1;
            m_bits |= std::uint32_t(m_bytes[m_at++]) << m_count;
            m_count += 8;
            --m_blockLeft;
        }
        const int code = int(m_bits & ((1u << bits) - 1));
        m_bits >>= bits;
        m_count -= bits;
        return code;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
    // Bytes of the current sub-block still to read; at zero, next() takes a length byte first.
    std::size_t m_blockLeft = 0;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// Rows in the order an interlaced frame stores them: every eighth from 0, from 4, every
// fourth from 2, every second from 1.
class RowOrder {
public:
    RowOrder(int height, bool interlaced)
        : m_height(height)
        , m_interlaced(interlaced)
    {}

    int row() const { return m_row; }
    // In plain order m_pass stays 0 and the row test ends the walk; in interlaced order running
    // out of passes does.
    bool done() const { return m_pass > 3 || m_row >= m_height; }
    void advance()
    {
        static constexpr std::array<int, 4> kStart{0, 4, 2, 1};
        static constexpr std::array<int, 4> kStep{8, 8, 4, 2};
        if (!m_interlaced) {
            ++m_row;
            return;
        }
        m_row += kStep[std::size_t(m_pass)];
        // A low picture can have empty passes, which the loop skips: at height 3, row 0 steps to
        // 8, pass 1 would start at 4, and pass 2 starts at 2.
        while (m_row >= m_height && ++m_pass <= 3)
            m_row = kStart[std::size_t(m_pass)];
    }

private:
    int m_height;
    bool m_interlaced;
    int m_pass = 0;
    int m_row = 0;
};

// The pixels of the frame, placed in `picture`'s rows; false on anything out of the ordinary.
bool decodeLzw(std::span<const std::uint8_t> bytes, const Frame &frame, Picture &picture)
{
    const int leastBits = bytes[frame.data];
    if (leastBits < 2 || leastBits > 8)
        return false;
    const int clear = 1 << leastBits;
    const int end = clear + 1;
    // An entry stands for the string of its prefix code followed by its suffix byte; `first` keeps
    // that string's first byte at hand. Each prefix is a lower code than its entry, so a walk down
    // the chain ends.
    std::array<std::uint16_t, kTableSize> prefix{};
    std::array<std::uint8_t, kTableSize> suffix{};
    std::array<std::uint8_t, kTableSize> first{};
    std::array<std::uint8_t, kTableSize + 1> stack{};
    for (int c = 0; c < clear; ++c)
        suffix[std::size_t(c)] = first[std::size_t(c)] = std::uint8_t(c);

    CodeReader reader(bytes, frame.data + 1);
    RowOrder rows(frame.height, frame.interlaced);
    std::uint8_t *out = picture.row(0);
    int x = 0;
    int bits = leastBits + 1;
    // The clear and end codes follow the literals, so with leastBits 8 they are 256 and 257 and
    // the first entry is 258.
    int nextCode = end + 1;
    int previous = -1;
    while (!rows.done()) {
        const int code = reader.next(bits);
        if (code < 0 || code == end)
            return false;
        if (code == clear) {
            bits = leastBits + 1;
            nextCode = end + 1;
            previous = -1;
            continue;
        }
        // A code equal to nextCode names the entry about to be added, which can only be built from
        // a previous code.
        if (code > nextCode || (code == nextCode && previous < 0))
            return false;
        std::size_t depth = 0;
        int walk = code == nextCode ? previous : code;
        // That entry is the previous string plus its own first byte. The byte is its last, so it
        // goes on the stack first.
        if (code == nextCode)
            stack[depth++] = first[std::size_t(previous)];
        while (walk >= clear) {
            stack[depth++] = suffix[std::size_t(walk)];
            walk = prefix[std::size_t(walk)];
        }
        stack[depth++] = std::uint8_t(walk);
        // The first code after a clear adds no entry, and a full table stays as it is until the
        // next clear.
        if (previous >= 0 && nextCode < kTableSize) {
            prefix[std::size_t(nextCode)] = std::uint16_t(previous);
            suffix[std::size_t(nextCode)] = std::uint8_t(walk);
            first[std::size_t(nextCode)] = first[std::size_t(previous)];
            ++nextCode;
            // The width grows once the next entry needs another bit, as when nextCode reaches 512
            // at nine bits, and stops at 12.
            if (nextCode == (1 << bits) && bits < kMostCodeBits)
                ++bits;
        }
        previous = code;
        // The stack holds the string backwards, so popping restores its order. Pixels beyond the
        // last row are dropped.
        while (depth > 0 && !rows.done()) {
            const std::uint8_t index = stack[--depth];
            if (index >= frame.palette.size())
                return false;
            out[x] = index;
            if (++x == frame.width) {
                x = 0;
                rows.advance();
                if (!rows.done())
                    out = picture.row(rows.row());
            }
        }
    }
    return true;
}

} // namespace

std::optional<Picture> decodeGif(std::span<const std::uint8_t> bytes)
{
    std::optional<Frame> frame = firstFrame(bytes);
    if (!frame)
        return std::nullopt;
    checkPictureSize(frame->width, frame->height);
    Picture picture = makePalettised(frame->width, frame->height, frame->palette);
    if (!decodeLzw(bytes, *frame, picture))
        return std::nullopt;
    return picture;
}

} // namespace orvell::kit
