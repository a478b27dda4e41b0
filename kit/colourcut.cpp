#include "colourcut.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvell::kit {

namespace {

// A grid with fewer than this many non-empty cells an entry leaves entries unused or cut too
// coarsely: a grey photo at 64 colours lost 3 dB to GraphicsMagick on its 58 cells of a 6-bit grid.
constexpr std::size_t kLeastCellsAnEntry = 2;

struct Moments {
    std::uint64_t w = 0;
    std::array<std::uint64_t, 3> sum{};
    std::uint64_t squares = 0;

    void add(const ColourCount &c)
    {
        const std::array<std::uint64_t, 3> v{c.colour.r, c.colour.g, c.colour.b};
        w += c.count;
        for (std::size_t i = 0; i < 3; ++i) {
            sum[i] += c.count * v[i];
            squares += c.count * v[i] * v[i];
        }
    }
    void add(const Moments &o)
    {
        w += o.w;
        for (std::size_t i = 0; i < 3; ++i)
            sum[i] += o.sum[i];
        squares += o.squares;
    }
    Moments less(const Moments &o) const
    {
        Moments d = *this;
        d.w -= o.w;
        for (std::size_t i = 0; i < 3; ++i)
            d.sum[i] -= o.sum[i];
        d.squares -= o.squares;
        return d;
    }
    // |sum|² / weight: the larger over both halves of a cut, the lower their summed error.
    double spread() const
    {
        double s = 0;
        for (const std::uint64_t v : sum)
            s += double(v) * double(v);
        return s / double(w);
    }
    double error() const { return w == 0 ? 0.0 : double(squares) - spread(); }
};

std::uint8_t channelOf(const Rgb c, int channel)
{
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

// The colours [begin, end) of the list and their moments.
struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    Moments moments;
};

struct Cut {
    int channel = -1;
    int level = -1; // colours at most this level go below the cut
    double score = 0.0;
};

Cut bestCut(const std::vector<ColourCount> &colours, const Box &box)
{
    Cut best;
    for (int channel = 0; channel < 3; ++channel) {
        std::array<Moments, 256> levels{};
        for (std::size_t i = box.begin; i < box.end; ++i)
            levels[channelOf(colours[i].colour, channel)].add(colours[i]);
        Moments lower;
        for (int level = 0; level < 255; ++level) {
            lower.add(levels[std::size_t(level)]);
            const Moments upper = box.moments.less(lower);
            if (lower.w == 0 || upper.w == 0 || levels[std::size_t(level)].w == 0)
                continue;
            const double score = lower.spread() + upper.spread();
            if (best.channel < 0 || score > best.score)
                best = Cut{channel, level, score};
        }
    }
    return best;
}

// A box of one colour has no error, whatever rounding makes of its moments.
double errorOf(const Box &box)
{
    return box.end - box.begin < 2 ? 0.0 : box.moments.error();
}

Box boxOf(const std::vector<ColourCount> &colours, std::size_t begin, std::size_t end)
{
    Box box{begin, end, {}};
    for (std::size_t i = begin; i < end; ++i)
        box.moments.add(colours[i]);
    return box;
}

std::uint8_t roundedMean(std::uint64_t sum, std::uint64_t weight)
{
    return std::uint8_t((sum + weight / 2) / weight);
}

} // namespace

Palette cutColours(std::vector<ColourCount> colours, int entries)
{
    std::erase_if(colours, [](const ColourCount &c) { return c.count == 0; });
    std::vector<Box> boxes;
    if (!colours.empty())
        boxes.push_back(boxOf(colours, 0, colours.size()));
    while (int(boxes.size()) < entries) {
        const auto worst = std::max_element(
            boxes.begin(), boxes.end(), [](const Box &a, const Box &b) { return errorOf(a) < errorOf(b); });
        if (worst == boxes.end() || errorOf(*worst) <= 0.0)
            break;
        const Cut cut = bestCut(colours, *worst);
        if (cut.channel < 0)
            break;
        // The order within a box changes nothing: only which colours it holds counts.
        const auto first = colours.begin();
        const auto middle = std::partition(
            first + std::ptrdiff_t(worst->begin), first + std::ptrdiff_t(worst->end),
            [&](const ColourCount &c) { return channelOf(c.colour, cut.channel) <= cut.level; });
        const auto split = std::size_t(middle - first);
        const Box upper = boxOf(colours, split, worst->end);
        *worst = boxOf(colours, worst->begin, split);
        boxes.push_back(upper);
    }
    Palette palette;
    palette.reserve(boxes.size());
    for (const Box &box : boxes) {
        const Moments &m = box.moments;
        palette.push_back(
            Rgb{roundedMean(m.sum[0], m.w), roundedMean(m.sum[1], m.w), roundedMean(m.sum[2], m.w)});
    }
    return palette;
}

std::optional<Palette> cutOfNarrowGamut(const Picture &rgb24, int entries, std::size_t occupiedCells,
                                        int bitsPerChannel)
{
    if (occupiedCells >= kLeastCellsAnEntry * std::size_t(entries))
        return std::nullopt;
    const int cellWidth = 1 << (8 - bitsPerChannel);
    const std::size_t mostColours = occupiedCells * std::size_t(cellWidth * cellWidth * cellWidth);
    std::optional<std::vector<ColourCount>> colours = distinctColourCounts(rgb24, mostColours);
    if (!colours)
        return std::nullopt; // cannot happen: a cell holds no more colours than that
    return cutColours(std::move(*colours), entries);
}

} // namespace orvell::kit
