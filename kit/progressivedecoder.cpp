#include "progressivedecoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvell::kit {

namespace {

// Zigzag position to natural position.
constexpr std::array<std::uint8_t, 64> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Zeros behind the data, more than one block can read, so that reading never checks for the end
// inside a block; the end is checked after each block.
constexpr std::size_t kPadding = 2048;

// The bits of a scan's data with the stuffed zero bytes taken out, read from the most
// significant bit of each byte.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> stuffed)
        : m_bytes(stuffed.size() + kPadding, 0)
    {
        std::uint8_t *out = m_bytes.data();
        const std::uint8_t *at = stuffed.data();
        const std::uint8_t *const end = at + stuffed.size();
        while (at < end) {
            const auto *byteFF =
                static_cast<const std::uint8_t *>(std::memchr(at, 0xFF, std::size_t(end - at)));
            const std::uint8_t *const upTo = byteFF ? byteFF + 1 : end;
            out = std::copy(at, upTo, out);
            at = upTo;
            // 0xFF, any fill bytes 0xFF, then the stuffed zero: one data byte 0xFF.
            if (byteFF) {
                while (at < end && *at == 0xFF)
                    ++at;
                at = std::min(at + 1, end);
            }
        }
        m_end = std::size_t(out - m_bytes.data()) * 8;
    }

    // The next 57 bits or more, at the top.
    [[nodiscard]] std::uint64_t peek() const
    {
        std::uint64_t word;
        std::memcpy(&word, m_bytes.data() + (m_position >> 3), sizeof word);
        return __builtin_bswap64(word) << (m_position & 7);
    }
    void skip(int count) { m_position += std::size_t(count); }
    // 1 to 16 bits as a number.
    unsigned bits(int count)
    {
        const auto value = unsigned(peek() >> (64 - count));
        m_position += std::size_t(count);
        return value;
    }
    [[nodiscard]] bool overrun() const { return m_position > m_end; }
    // Whole bytes left once the scan is done, which libjpeg would skip with a warning.
    [[nodiscard]] bool bytesLeft() const { return m_end - m_position >= 8; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
};

// A symbol, or -1 for a code the table lacks.
int decodeSymbol(BitReader &reader, const HuffmanDecoding &table)
{
    const std::uint64_t next = reader.peek();
    const std::uint16_t entry = table.lookup[next >> (64 - HuffmanDecoding::kLookupBits)];
    if (entry != 0) {
        reader.skip(entry >> 8);
        return entry & 0xFF;
    }
    const auto code16 = std::int32_t(next >> 48);
    for (int length = HuffmanDecoding::kLookupBits + 1; length <= 16; ++length) {
        const std::int32_t code = code16 >> (16 - length);
        if (code <= table.maxCode[std::size_t(length)]) {
            reader.skip(length);
            return table.symbols[std::size_t(code + table.valueOffset[std::size_t(length)])];
        }
    }
    return -1;
}

// The signed value of `size` raw bits, as JPEG codes them.
int extended(unsigned raw, int size)
{
    return raw < (1u << (size - 1)) ? int(raw) - (1 << size) + 1 : int(raw);
}

std::int16_t shifted(int value, int al)
{
    return std::int16_t(std::uint16_t(unsigned(value) << al));
}

// Calls visit(scanComponent, block) for each block of the scan in its order, as long as visit
// gives true; false when one did not or the data ran out.
template <typename Visit>
bool forEachBlock(const JpegScan &scan, const JpegFrame &frame, std::span<const CoefficientPlane> planes,
                  BitReader &reader, const BeforeScanRow &beforeRow, Visit visit)
{
    if (scan.components.size() == 1) {
        const JpegComponent &component = frame.components[std::size_t(scan.components[0])];
        const CoefficientPlane &plane = planes[std::size_t(scan.components[0])];
        for (int row = 0; row < rowsOfScan(scan, frame); ++row) {
            if (beforeRow && !beforeRow(row))
                return false;
            for (int column = 0; column < component.widthInBlocks; ++column)
                if (!visit(0, plane.block(std::size_t(row), std::size_t(column))) || reader.overrun())
                    return false;
        }
        return true;
    }
    for (int mcuRow = 0; mcuRow < rowsOfScan(scan, frame); ++mcuRow) {
        if (beforeRow && !beforeRow(mcuRow))
            return false;
        for (int mcuColumn = 0; mcuColumn < frame.mcuColumns(); ++mcuColumn) {
            for (std::size_t i = 0; i < scan.components.size(); ++i) {
                const JpegComponent &component = frame.components[std::size_t(scan.components[i])];
                const CoefficientPlane &plane = planes[std::size_t(scan.components[i])];
                for (int y = 0; y < component.v; ++y)
                    for (int x = 0; x < component.h; ++x)
                        if (!visit(int(i), plane.block(std::size_t(mcuRow * component.v + y),
                                                       std::size_t(mcuColumn * component.h + x))))
                            return false;
            }
            if (reader.overrun())
                return false;
        }
    }
    return true;
}

// The parts of a scan's decode every kind of scan shares.
struct ScanDecode {
    const JpegScan &scan;
    const JpegFrame &frame;
    std::span<const CoefficientPlane> planes;
    BitReader &reader;
    const BeforeScanRow &beforeRow;

    template <typename Visit> bool forEachBlock(Visit visit) const
    {
        return kit::forEachBlock(scan, frame, planes, reader, beforeRow, visit);
    }
};

bool decodeDcFirst(const ScanDecode &decode)
{
    const JpegScan &scan = decode.scan;
    BitReader &reader = decode.reader;
    std::array<int, 4> previous{};
    return decode.forEachBlock([&](int i, std::int16_t *block) {
        const int size = decodeSymbol(reader, *scan.tables[std::size_t(i)]);
        if (size < 0)
            return false;
        const int difference = size ? extended(reader.bits(size), size) : 0;
        int &dc = previous[std::size_t(i)];
        if ((dc >= 0 && difference > INT_MAX - dc) || (dc < 0 && difference < INT_MIN - dc))
            return false;
        dc += difference;
        block[0] = shifted(dc, scan.al);
        return true;
    });
}

bool decodeDcRefinement(const ScanDecode &decode)
{
    const JpegScan &scan = decode.scan;
    BitReader &reader = decode.reader;
    const int bit = 1 << scan.al;
    return decode.forEachBlock([&](int, std::int16_t *block) {
        if (reader.bits(1))
            block[0] = std::int16_t(block[0] | bit);
        return true;
    });
}

bool decodeAcFirst(const ScanDecode &decode)
{
    const JpegScan &scan = decode.scan;
    BitReader &reader = decode.reader;
    const HuffmanDecoding &table = *scan.tables[0];
    unsigned endOfBandRun = 0;
    return decode.forEachBlock([&](int, std::int16_t *block) {
        if (endOfBandRun > 0) {
            --endOfBandRun;
            return true;
        }
        for (int k = scan.ss; k <= scan.se; ++k) {
            const int symbol = decodeSymbol(reader, table);
            if (symbol < 0)
                return false;
            const int run = symbol >> 4, size = symbol & 15;
            if (size) {
                // Past the band libjpeg writes where another scan may: left to libjpeg alone.
                if ((k += run) > scan.se)
                    return false;
                block[kNaturalOrder[std::size_t(k)]] = shifted(extended(reader.bits(size), size), scan.al);
            } else if (run == 15) {
                k += 15;
            } else {
                endOfBandRun = (1u << run) + (run ? reader.bits(run) : 0u) - 1;
                break;
            }
        }
        return true;
    });
}

// The zigzag position of each natural position.
constexpr std::array<std::uint8_t, 64> kZigzagOfNatural = [] {
    std::array<std::uint8_t, 64> zigzag{};
    for (std::size_t k = 0; k < 64; ++k)
        zigzag[kNaturalOrder[k]] = std::uint8_t(k);
    return zigzag;
}();

// For each row of a block and each set of its eight coefficients, their zigzag positions as bits.
constexpr auto kZigzagBitsOfRow = [] {
    std::array<std::array<std::uint64_t, 256>, 8> bits{};
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t set = 0; set < 256; ++set)
            for (std::size_t column = 0; column < 8; ++column)
                if (set & (1u << column))
                    bits[row][set] |= std::uint64_t(1) << kZigzagOfNatural[row * 8 + column];
    return bits;
}();

// The coefficients of each row of a block that lie in a band, as bits of their columns.
std::array<std::uint8_t, 8> columnsInBand(std::uint64_t band)
{
    std::array<std::uint8_t, 8> columns{};
    for (std::size_t natural = 0; natural < 64; ++natural)
        if (band >> kZigzagOfNatural[natural] & 1)
            columns[natural / 8] = std::uint8_t(columns[natural / 8] | 1u << (natural % 8));
    return columns;
}

// Bit k set where the coefficient at zigzag position k of the band is nonzero. Only the band is
// read, as scans of other bands of the component may be writing the rest of the block: a row
// wholly in the band at once, the others a coefficient at a time.
std::uint64_t nonzeroInBand(const std::int16_t *block, const std::array<std::uint8_t, 8> &columns)
{
    std::uint64_t nonzero = 0;
    for (std::size_t row = 0; row < 8; ++row) {
        const std::int16_t *const coefficients = block + row * 8;
        unsigned set = 0;
#if defined(__SSE2__)
        if (columns[row] == 0xFF) {
            const __m128i whole = _mm_loadu_si128(reinterpret_cast<const __m128i *>(coefficients));
            const __m128i zero = _mm_cmpeq_epi16(whole, _mm_setzero_si128());
            set = ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(zero, zero))) & 0xFF;
            nonzero |= kZigzagBitsOfRow[row][set];
            continue;
        }
#endif
        for (unsigned left = columns[row]; left; left &= left - 1)
            set |= unsigned(coefficients[__builtin_ctz(left)] != 0) << __builtin_ctz(left);
        nonzero |= kZigzagBitsOfRow[row][set];
    }
    return nonzero;
}

// The bits from `from` to `to`, both included.
std::uint64_t bitsBetween(int from, int to)
{
    return (~std::uint64_t(0) << from) & (~std::uint64_t(0) >> (63 - to));
}

// The bits below position `end`, which may be 64.
std::uint64_t bitsBelow(int end)
{
    return end >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << end) - 1;
}

// Appends a correction bit to each nonzero coefficient at the positions, in zigzag order: a
// one raises the coefficient's magnitude by `bit`, unless that bit is set already.
void correct(std::uint64_t positions, BitReader &reader, std::int16_t *block, int bit)
{
    constexpr int kBitsAPeek = 56;
    std::uint64_t corrections = reader.peek();
    int used = 0;
    for (; positions; positions &= positions - 1, corrections <<= 1, ++used) {
        if (used == kBitsAPeek) {
            reader.skip(used);
            corrections = reader.peek();
            used = 0;
        }
        std::int16_t &coefficient = block[kNaturalOrder[std::size_t(__builtin_ctzll(positions))]];
        const int away = coefficient < 0 ? -bit : bit;
        if ((corrections >> 63) && (coefficient & bit) == 0)
            coefficient = std::int16_t(coefficient + away);
    }
    reader.skip(used);
}

// The position of the (run + 1)th of the zero coefficients, lowest first, or `past` without one.
int zeroAfter(std::uint64_t zeros, int run, int past)
{
    for (; run > 0 && zeros; --run)
        zeros &= zeros - 1;
    return zeros ? __builtin_ctzll(zeros) : past;
}

bool decodeAcRefinement(const ScanDecode &decode)
{
    const JpegScan &scan = decode.scan;
    BitReader &reader = decode.reader;
    const HuffmanDecoding &table = *scan.tables[0];
    const int bit = 1 << scan.al;
    const std::uint64_t band = bitsBetween(scan.ss, scan.se);
    const std::array<std::uint8_t, 8> columns = columnsInBand(band);
    unsigned endOfBandRun = 0;
    return decode.forEachBlock([&](int, std::int16_t *block) {
        std::uint64_t nonzero = nonzeroInBand(block, columns);
        int k = scan.ss;
        if (endOfBandRun == 0) {
            for (; k <= scan.se; ++k) {
                const int symbol = decodeSymbol(reader, table);
                if (symbol < 0)
                    return false;
                const int run = symbol >> 4;
                int value = 0;
                if (symbol & 15) {
                    if ((symbol & 15) != 1)
                        return false;
                    value = reader.bits(1) ? bit : -bit;
                } else if (run != 15) {
                    endOfBandRun = (1u << run) + (run ? reader.bits(run) : 0u);
                    break;
                }
                // Past the nonzero coefficients, each taking a correction bit, and `run` zero ones.
                const std::uint64_t ahead = nonzero & bitsBetween(k, 63);
                const int target = zeroAfter(~nonzero & band & bitsBetween(k, 63), run, scan.se + 1);
                correct(ahead & bitsBelow(target), reader, block, bit);
                k = target;
                if (value) {
                    if (k > scan.se)
                        return false;
                    block[kNaturalOrder[std::size_t(k)]] = std::int16_t(value);
                    nonzero |= std::uint64_t(1) << k;
                }
            }
        }
        if (endOfBandRun > 0) {
            if (k <= scan.se)
                correct(nonzero & bitsBetween(k, 63), reader, block, bit);
            --endOfBandRun;
        }
        return true;
    });
}

} // namespace

bool decodeScan(const JpegScan &scan, const JpegFrame &frame, std::span<const CoefficientPlane> planes,
                const BeforeScanRow &beforeRow)
{
    BitReader reader(scan.data);
    const ScanDecode decode{scan, frame, planes, reader, beforeRow};
    bool decoded = false;
    if (scan.ss == 0)
        decoded = scan.ah == 0 ? decodeDcFirst(decode) : decodeDcRefinement(decode);
    else
        decoded = scan.ah == 0 ? decodeAcFirst(decode) : decodeAcRefinement(decode);
    return decoded && !reader.overrun() && !reader.bytesLeft();
}

} // namespace orvell::kit
