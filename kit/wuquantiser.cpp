#include "wuquantiser.h"

#include "kit/colourcut.h"
#include "kit/distinctcolours.h"
#include "kit/kiterror.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// After X. Wu, "Efficient statistical computations for optimal color quantization", Graphics
// Gems II (1991): every cut of every box is tried exactly from the weight, sums and squared sums
// of its cells. Wu keeps the moments summed from the origin in a table of the whole grid, so
// that a box's are eight look-ups; a photo fills a few percent of a 6-bit grid, so here each box
// keeps its own cells instead, and a cut sums the cells it splits, which costs less than filling
// and summing a table of ten megabytes.

namespace orvell::kit {

namespace {

struct Moments {
    std::int64_t w = 0;
    std::int64_t r = 0;
    std::int64_t g = 0;
    std::int64_t b = 0;
    std::int64_t m2 = 0; // exact: at most 3 × 255² × 2^28 for the largest picture

    Moments &operator+=(const ColourCell &cell)
    {
        w += std::int64_t(cell.count);
        r += std::int64_t(cell.sumR);
        g += std::int64_t(cell.sumG);
        b += std::int64_t(cell.sumB);
        m2 += std::int64_t(cell.sumSquares);
        return *this;
    }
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
    friend Moments operator-(Moments a, const Moments &o) { return a -= o; }
};

Moments momentsOf(std::span<const ColourCell> cells)
{
    Moments m;
    for (const ColourCell &cell : cells)
        m += cell;
    return m;
}

// A box of the grid, levels lo..hi-1 on each axis, holding the cells begin..end of the list
// being cut.
struct Box {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    std::size_t begin = 0;
    std::size_t end = 0;
    Moments moments;

    int volume() const { return (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]); }
};

// The cells of a histogram being cut into boxes, each box's cells side by side.
class BoxedCells {
public:
    explicit BoxedCells(const ColourHistogram &histogram)
        : m_cells(histogram.cells)
        , m_bits(histogram.bitsPerChannel)
    {}

    int side() const { return 1 << m_bits; }
    Box whole() const { return boxOf({0, 0, 0}, {side(), side(), side()}, 0, m_cells.size()); }
    std::span<const ColourCell> cellsOf(const Box &box) const
    {
        return std::span<const ColourCell>(m_cells).subspan(box.begin, box.end - box.begin);
    }

    // The level of a cell on an axis: 0 red, 1 green, 2 blue.
    int levelOf(const ColourCell &cell, int axis) const
    {
        return int(cell.index >> (m_bits * (2 - axis))) & (side() - 1);
    }

    // Cuts the box in two at `position` on the axis: the lower box stays, the upper one is returned.
    Box cut(Box &box, int axis, int position)
    {
        const auto first = m_cells.begin();
        const auto middle = std::partition(first + std::ptrdiff_t(box.begin), first + std::ptrdiff_t(box.end),
                                           [&](const ColourCell &c) { return levelOf(c, axis) < position; });
        const auto split = std::size_t(middle - first);
        std::array<int, 3> upperLo = box.lo, lowerHi = box.hi;
        upperLo[std::size_t(axis)] = position;
        lowerHi[std::size_t(axis)] = position;
        const Box upper = boxOf(upperLo, box.hi, split, box.end);
        box = boxOf(box.lo, lowerHi, box.begin, split);
        return upper;
    }

private:
    Box boxOf(std::array<int, 3> lo, std::array<int, 3> hi, std::size_t begin, std::size_t end) const
    {
        Box box{lo, hi, begin, end, {}};
        box.moments = momentsOf(cellsOf(box));
        return box;
    }

    std::vector<ColourCell> m_cells;
    int m_bits;
};

double squaredSumOverWeight(const Moments &m)
{
    const double r = double(m.r), g = double(m.g), b = double(m.b);
    return (r * r + g * g + b * b) / double(m.w);
}

// The summed squared error of the box's pixels about their mean.
double boxError(const Box &box)
{
    const Moments &m = box.moments;
    return m.w == 0 ? 0.0 : double(m.m2) - squaredSumOverWeight(m);
}

struct Cut {
    int axis = -1;
    int position = -1;
    double score = 0.0;
};

// The cut of the box that most lowers its error: maximise Σ |sum|²/weight over both halves.
// Cutting at `position` puts the levels below it in the lower half.
Cut bestCut(const BoxedCells &cells, const Box &box)
{
    // The box's cells summed at each level of each axis, all three in one pass: neighbouring
    // cells often share a level on one axis, and the three sums need not wait on each other.
    std::array<std::array<Moments, 64>, 3> levels{};
    for (const ColourCell &cell : cells.cellsOf(box))
        for (std::size_t a = 0; a < 3; ++a)
            levels[a][std::size_t(cells.levelOf(cell, int(a)))] += cell;
    Cut best;
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t a = std::size_t(axis);
        Moments lower;
        for (int position = box.lo[a] + 1; position < box.hi[a]; ++position) {
            lower += levels[a][std::size_t(position - 1)];
            const Moments upper = box.moments - lower;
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

// Wu's cut: the box of the largest error cut where it lowers the error most, until there are
// `colours` boxes or none can be cut; each box's mean is an entry.
Palette cutIntoBoxes(const ColourHistogram &histogram, int colours)
{
    BoxedCells cells(histogram);
    std::vector<Box> boxes;
    std::vector<double> errors; // of each box, 0 once it cannot be cut
    boxes.reserve(std::size_t(colours));
    boxes.push_back(cells.whole());
    errors.push_back(boxError(boxes[0]));

    while (int(boxes.size()) < colours) {
        std::size_t worst = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (errors[i] > errors[worst])
                worst = i;
        if (errors[worst] <= 0.0)
            break;

        const Cut cut = bestCut(cells, boxes[worst]);
        if (cut.axis < 0) {
            errors[worst] = 0.0;
            continue;
        }
        boxes.push_back(cells.cut(boxes[worst], cut.axis, cut.position));
        errors.push_back(0.0);
        for (const std::size_t i : {worst, boxes.size() - 1})
            errors[i] = boxes[i].volume() > 1 ? boxError(boxes[i]) : 0.0;
    }

    Palette palette;
    palette.reserve(boxes.size());
    for (const Box &box : boxes) {
        const Moments &m = box.moments;
        if (m.w > 0)
            palette.push_back(Rgb{roundedMean(m.r, m.w), roundedMean(m.g, m.w), roundedMean(m.b, m.w)});
    }
    return palette;
}

// The cut of a picture with more colours than asked, counted.
Palette cutOfCounted(const Picture &rgb24, const ColourHistogram &histogram, int colours)
{
    if (std::optional<Palette> narrow =
            cutOfNarrowGamut(rgb24, colours, histogram.occupiedCells(), histogram.bitsPerChannel))
        return std::move(*narrow);
    return cutIntoBoxes(histogram, colours);
}

} // namespace

Palette wuPalette(const ColourHistogram &histogram, int colours)
{
    requireColourCount(colours);
    return cutIntoBoxes(histogram, colours);
}

Palette wuPalette(const Picture &rgb24, int colours, int bitsPerChannel, int threads)
{
    requireColourCount(colours);
    if (bitsPerChannel != 5 && bitsPerChannel != 6)
        throw KitError(KitErrorCode::InternalError,
                       "Wu's grid of " + std::to_string(bitsPerChannel) + " bits a channel");
    if (std::optional<Palette> exact = distinctColours(rgb24, std::size_t(colours)))
        return std::move(*exact);
    return cutOfCounted(rgb24, buildColourHistogram(rgb24, bitsPerChannel, threads), colours);
}

Palette wuPalette(const Picture &rgb24, const ColourHistogram &histogram, int colours)
{
    requireColourCount(colours);
    if (std::optional<Palette> exact = distinctColours(rgb24, std::size_t(colours)))
        return std::move(*exact);
    return cutOfCounted(rgb24, histogram, colours);
}

} // namespace orvell::kit
