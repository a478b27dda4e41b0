#include "wuquantiser.h"

#include "kit/colourcut.h"
#include "kit/distinctcolours.h"
#include "kit/kiterror.h"
#include "kit/largeblock.h"
#include "kit/parallel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// After X. Wu, "Efficient statistical computations for optimal color quantization", Graphics
// Gems II (1991): cumulative moments make the weight, sums and squared sums of any box eight
// look-ups, so every cut of every box can be tried exactly.

namespace orvell::kit {

namespace {

struct Moments {
    std::int64_t w = 0;
    std::int64_t r = 0;
    std::int64_t g = 0;
    std::int64_t b = 0;
    std::int64_t m2 = 0; // exact: at most 3 × 255² × 2^28 for the largest picture

    Moments &operator+=(const Moments &o)
    {
        w += o.w;
        r += o.r;
        g += o.g;
        b += o.b;
        m2 += o.m2;
        return *this;
    }
    Moments &operator-=(const Moments &o)
    {
        w -= o.w;
        r -= o.r;
        g -= o.g;
        b -= o.b;
        m2 -= o.m2;
        return *this;
    }
    friend Moments operator+(Moments a, const Moments &o) { return a += o; }
    friend Moments operator-(Moments a, const Moments &o) { return a -= o; }
};

// A box of cells, lower bounds exclusive and upper bounds inclusive, in the padded grid.
struct Box {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};

    int volume() const { return (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]); }
};

} // namespace

class CumulativeMoments {
public:
    // Counts the pixels straight into the table, on a grid of 2^bits levels a channel, and lists
    // the grid's non-empty cells before the table is accumulated: one count serves both Wu's cut
    // and the refinement after it, and no separate grid of cells is built. When the picture is
    // large enough to share, its parts are counted on up to `threads` threads, each into a small
    // table of its own, and then summed.
    CumulativeMoments(const Picture &rgb24, int bits, int threads)
        : m_side(1 << bits)
        , m_stride(m_side + 1)
        , m_table(std::size_t(m_stride) * m_stride * m_stride)
    {
        const std::size_t cells = std::size_t(1) << (3 * bits);
        const std::size_t pixels = rgb24.pixelCount();
        const int parts = countingParts(pixels, cells, threads);
        if (parts == 1)
            countPixels(rgb24.pixels.data(), pixels, stepsOf(bits, std::uint32_t(m_stride), 1),
                        m_table.data());
        else
            countInParts(rgb24, bits, parts, threads);
        m_histogram = nonEmptyCells(bits);
        accumulate();
    }

    const ColourHistogram &histogram() const { return m_histogram; }
    int side() const { return m_side; }

    Moments volume(const Box &x) const
    {
        return at(x.hi[0], x.hi[1], x.hi[2]) - at(x.hi[0], x.hi[1], x.lo[2]) - at(x.hi[0], x.lo[1], x.hi[2]) +
               at(x.hi[0], x.lo[1], x.lo[2]) - at(x.lo[0], x.hi[1], x.hi[2]) + at(x.lo[0], x.hi[1], x.lo[2]) +
               at(x.lo[0], x.lo[1], x.hi[2]) - at(x.lo[0], x.lo[1], x.lo[2]);
    }

    // The moments from the origin up to the box's face at `position` on the axis, over the box's
    // extent on the other two axes: the part of the box at most `position` on the axis is the
    // face there less the face at its lower bound, four look-ups each rather than eight.
    Moments face(const Box &x, int axis, int position) const
    {
        const auto u = std::size_t((axis + 1) % 3), v = std::size_t((axis + 2) % 3);
        const auto corner = [&](bool highU, bool highV) {
            std::array<int, 3> c{};
            c[std::size_t(axis)] = position;
            c[u] = highU ? x.hi[u] : x.lo[u];
            c[v] = highV ? x.hi[v] : x.lo[v];
            return at(c[0], c[1], c[2]);
        };
        return corner(true, true) - corner(true, false) - corner(false, true) + corner(false, false);
    }

private:
    // One part's count of a cell: sums of 32 bits, which a part of at most kMostPixelsAPart
    // pixels cannot overflow, keep its table small.
    struct PartCount {
        std::uint32_t w;
        std::uint32_t r;
        std::uint32_t g;
        std::uint32_t b;
        std::uint64_t m2;
    };
    static constexpr std::size_t kMostPixelsAPart = std::size_t(1) << 24; // 2^24 × 255 < 2^32
    static constexpr std::size_t kLeastPixelsAPart = std::size_t(1) << 16;
    // Past this the tables of the parts cost more to clear and sum than the parts save.
    static constexpr std::size_t kMostPartTablesBytes = std::size_t(8) << 20;

    // One part, which counts straight into the table, unless the picture is large enough to
    // share and the parts' tables small enough to pay; then as many parts as keep each one's
    // sums within 32 bits.
    static int countingParts(std::size_t pixels, std::size_t cells, int threads)
    {
        const auto affordable =
            int(std::max<std::size_t>(1, kMostPartTablesBytes / (cells * sizeof(PartCount))));
        const int shared = std::min(partsFor(pixels, kLeastPixelsAPart, threads), affordable);
        if (shared == 1)
            return 1;
        const auto needed = int((pixels + kMostPixelsAPart - 1) / kMostPixelsAPart);
        return std::max(shared, needed);
    }

    // Where each channel value moves a pixel in a table of cells: a pixel's cell is the sum of
    // its three channels' steps, found without shifts by a count of bits known only at run time.
    struct Steps {
        std::array<std::uint32_t, 256> r, g, b;
    };

    // The steps on a grid of 2^bits levels a channel stored `stride` cells a row and offset by
    // `padding` cells on each axis.
    static Steps stepsOf(int bits, std::uint32_t stride, std::uint32_t padding)
    {
        Steps steps{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t level = (v >> (8 - bits)) + padding;
            steps.r[v] = level * stride * stride;
            steps.g[v] = level * stride;
            steps.b[v] = level;
        }
        return steps;
    }

    template <typename Cell>
    static void countPixels(const std::uint8_t *p, std::size_t count, const Steps &steps, Cell *cells)
    {
        for (const std::uint8_t *end = p + count * 3; p != end; p += 3) {
            const std::uint32_t r = p[0], g = p[1], b = p[2];
            Cell &cell = cells[steps.r[r] + steps.g[g] + steps.b[b]];
            ++cell.w;
            cell.r += r;
            cell.g += g;
            cell.b += b;
            cell.m2 += r * r + g * g + b * b;
        }
    }

    void countInParts(const Picture &rgb24, int bits, int parts, int threads)
    {
        const std::size_t cells = std::size_t(1) << (3 * bits);
        LargeBlock<PartCount> counts(std::size_t(parts) * cells);
        const Steps steps = stepsOf(bits, std::uint32_t(m_side), 0);
        // No more parts than pixels, so each part runs and clears its own table.
        forEachSlice(rgb24.pixelCount(), parts, [&](std::size_t begin, std::size_t end, int part) {
            PartCount *mine = counts.data() + std::size_t(part) * cells;
            std::fill_n(mine, cells, PartCount{});
            countPixels(rgb24.pixels.data() + begin * 3, end - begin, steps, mine);
        });
        constexpr std::size_t kLeastCellsAPart = 4096;
        forEachSlice(cells, partsFor(cells, kLeastCellsAPart, threads),
                     [&](std::size_t begin, std::size_t end, int) {
                         sumParts(counts.data(), parts, begin, end, bits);
                     });
    }

    // Cells begin..end of the parts' tables, summed into the table.
    void sumParts(const PartCount *counts, int parts, std::size_t begin, std::size_t end, int bits)
    {
        const std::size_t cells = std::size_t(1) << (3 * bits);
        for (std::size_t c = begin; c < end; ++c) {
            Moments sum;
            for (int part = 0; part < parts; ++part) {
                const PartCount &cell = counts[std::size_t(part) * cells + c];
                sum += Moments{cell.w, cell.r, cell.g, cell.b, std::int64_t(cell.m2)};
            }
            cellMoments(c, bits) = sum;
        }
    }

    // The cells of a count above 0, in grid order, read before accumulate() sums them up.
    ColourHistogram nonEmptyCells(int bits)
    {
        ColourHistogram histogram;
        histogram.bitsPerChannel = bits;
        const std::size_t cells = std::size_t(1) << (3 * bits);
        for (std::size_t c = 0; c < cells; ++c) {
            const Moments &m = cellMoments(c, bits);
            if (m.w > 0)
                histogram.cells.push_back(ColourCell{std::uint32_t(c), std::uint32_t(m.w), std::uint64_t(m.r),
                                                     std::uint64_t(m.g), std::uint64_t(m.b),
                                                     std::uint64_t(m.m2)});
        }
        return histogram;
    }

    // Turns each cell's own moments into those of the box from the origin up to the cell, in
    // place: each cell is read before it is overwritten, and the cells it adds to are done.
    void accumulate()
    {
        for (int r = 1; r <= m_side; ++r) {
            std::vector<Moments> area(static_cast<std::size_t>(m_stride));
            for (int g = 1; g <= m_side; ++g) {
                Moments line;
                for (int b = 1; b <= m_side; ++b) {
                    line += at(r, g, b);
                    area[std::size_t(b)] += line;
                    at(r, g, b) = at(r - 1, g, b) + area[std::size_t(b)];
                }
            }
        }
    }

    // The own moments of a grid cell, before accumulate(): the table is padded by one below.
    Moments &cellMoments(std::size_t cell, int bits)
    {
        const std::size_t mask = (std::size_t(1) << bits) - 1;
        return at(int(cell >> (2 * bits)) + 1, int(cell >> bits & mask) + 1, int(cell & mask) + 1);
    }

    Moments &at(int r, int g, int b) { return m_table[(std::size_t(r) * m_stride + g) * m_stride + b]; }
    const Moments &at(int r, int g, int b) const
    {
        return m_table[(std::size_t(r) * m_stride + g) * m_stride + b];
    }

    int m_side;
    int m_stride;
    std::vector<Moments, LargeBlockAllocator<Moments>> m_table;
    ColourHistogram m_histogram;
};

namespace {

double squaredSumOverWeight(const Moments &m)
{
    const double r = double(m.r), g = double(m.g), b = double(m.b);
    return (r * r + g * g + b * b) / double(m.w);
}

// The summed squared error of the box's pixels about their mean.
double boxError(const CumulativeMoments &moments, const Box &box)
{
    const Moments m = moments.volume(box);
    return m.w == 0 ? 0.0 : double(m.m2) - squaredSumOverWeight(m);
}

struct Cut {
    int axis = -1;
    int position = -1;
    double score = 0.0;
};

// The cut of the box that most lowers its error: maximise Σ |sum|²/weight over both halves.
Cut bestCut(const CumulativeMoments &moments, const Box &box)
{
    const Moments whole = moments.volume(box);
    Cut best;
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t a = std::size_t(axis);
        const Moments bottom = moments.face(box, axis, box.lo[a]);
        for (int position = box.lo[a] + 1; position < box.hi[a]; ++position) {
            const Moments lower = moments.face(box, axis, position) - bottom;
            const Moments upper = whole - lower;
            if (lower.w == 0 || upper.w == 0)
                continue;
            const double score = squaredSumOverWeight(lower) + squaredSumOverWeight(upper);
            if (best.axis < 0 || score > best.score)
                best = Cut{axis, position, score};
        }
    }
    return best;
}

std::uint8_t roundedMean(std::int64_t sum, std::int64_t weight)
{
    return std::uint8_t((sum + weight / 2) / weight);
}

void requireColourCount(int colours)
{
    if (colours < 1 || colours > 256)
        throw KitError(KitErrorCode::InvalidColourCount,
                       std::to_string(colours) + " palette entries asked for, 1 to 256 allowed");
}

void requireGridBits(int bitsPerChannel)
{
    if (bitsPerChannel != 5 && bitsPerChannel != 6)
        throw KitError(KitErrorCode::InternalError,
                       "Wu's grid of " + std::to_string(bitsPerChannel) + " bits a channel");
}

// Wu's cut: the box of the largest error cut where it lowers the error most, until there are
// `colours` boxes or none can be cut; each box's mean is an entry.
Palette cutIntoBoxes(const CumulativeMoments &moments, int colours)
{
    const int side = moments.side();

    std::vector<Box> boxes;
    std::vector<double> errors; // of each box, 0 once it cannot be cut
    boxes.reserve(std::size_t(colours));
    boxes.push_back(Box{{0, 0, 0}, {side, side, side}});
    errors.push_back(boxError(moments, boxes[0]));

    while (int(boxes.size()) < colours) {
        std::size_t worst = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (errors[i] > errors[worst])
                worst = i;
        if (errors[worst] <= 0.0)
            break;

        const Cut cut = bestCut(moments, boxes[worst]);
        if (cut.axis < 0) {
            errors[worst] = 0.0;
            continue;
        }
        Box upper = boxes[worst];
        boxes[worst].hi[std::size_t(cut.axis)] = cut.position;
        upper.lo[std::size_t(cut.axis)] = cut.position;
        boxes.push_back(upper);
        errors.push_back(0.0);
        for (const std::size_t i : {worst, boxes.size() - 1})
            errors[i] = boxes[i].volume() > 1 ? boxError(moments, boxes[i]) : 0.0;
    }

    Palette palette;
    palette.reserve(boxes.size());
    for (const Box &box : boxes) {
        const Moments m = moments.volume(box);
        if (m.w > 0)
            palette.push_back(Rgb{roundedMean(m.r, m.w), roundedMean(m.g, m.w), roundedMean(m.b, m.w)});
    }
    return palette;
}

} // namespace

WuGrid::WuGrid(const Picture &rgb24, int bitsPerChannel, int threads)
{
    if (rgb24.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "counting colours on a grid needs a 24-bit picture");
    if (rgb24.pixels.size() != rgb24.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");
    requireGridBits(bitsPerChannel);
    m_moments = std::make_unique<CumulativeMoments>(rgb24, bitsPerChannel, threads);
}

WuGrid::~WuGrid() = default;

const ColourHistogram &WuGrid::histogram() const
{
    return m_moments->histogram();
}

Palette WuGrid::palette(int colours) const
{
    requireColourCount(colours);
    return cutIntoBoxes(*m_moments, colours);
}

Palette wuPalette(const Picture &rgb24, int colours, int bitsPerChannel, int threads)
{
    requireColourCount(colours);
    requireGridBits(bitsPerChannel);
    if (std::optional<Palette> exact = distinctColours(rgb24, std::size_t(colours)))
        return std::move(*exact);
    const WuGrid grid(rgb24, bitsPerChannel, threads);
    if (std::optional<Palette> narrow =
            cutOfNarrowGamut(rgb24, colours, grid.histogram().occupiedCells(), bitsPerChannel))
        return std::move(*narrow);
    return grid.palette(colours);
}

} // namespace orvell::kit
