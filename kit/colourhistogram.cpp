#include "colourhistogram.h"

#include "kit/kiterror.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

namespace orvell::kit {

namespace {

// One part of the picture counted: its cells in the order first met, and for each cell of the
// grid its place among them, 0 while it is empty, else its position plus one. The places of a
// 6-bit grid take 1 MiB, which stays in a core's cache, where a grid of the cells themselves
// would take ten; the cells get room for as many as the part could meet, which the system maps
// only as cells are put there.
struct PartCount {
    std::vector<std::uint32_t> places;
    std::unique_ptr<ColourCell[]> cells;
    std::uint32_t met = 0;
};

PartCount emptyPart(std::size_t pixels, std::size_t gridCells)
{
    return {std::vector<std::uint32_t>(gridCells, 0),
            std::make_unique_for_overwrite<ColourCell[]>(std::min(pixels, gridCells))};
}

void countInto(PartCount &part, const std::uint8_t *p, std::size_t pixels, const ColourHistogram &grid)
{
    std::uint32_t *places = part.places.data();
    ColourCell *cells = part.cells.get();
    std::uint32_t met = part.met;
    const int shift = 8 - grid.bitsPerChannel;
    for (const std::uint8_t *end = p + pixels * 3; p != end; p += 3) {
        const std::uint32_t r = p[0], g = p[1], b = p[2];
        const auto index = std::uint32_t(grid.cellIndex(int(r >> shift), int(g >> shift), int(b >> shift)));
        if (places[index] == 0) {
            cells[met] = ColourCell{index, 0, 0, 0, 0, 0};
            places[index] = ++met;
        }
        ColourCell &cell = cells[places[index] - 1];
        ++cell.count;
        cell.sumR += r;
        cell.sumG += g;
        cell.sumB += b;
        cell.sumSquares += r * r + g * g + b * b;
    }
    part.met = met;
}

PartCount countPart(const std::uint8_t *p, std::size_t pixels, const ColourHistogram &grid)
{
    PartCount part = emptyPart(pixels, std::size_t(1) << (3 * grid.bitsPerChannel));
    countInto(part, p, pixels, grid);
    return part;
}

void addTo(ColourCell &sum, const ColourCell &cell)
{
    sum.count += cell.count;
    sum.sumR += cell.sumR;
    sum.sumG += cell.sumG;
    sum.sumB += cell.sumB;
    sum.sumSquares += cell.sumSquares;
}

// The parts' cells summed, in grid order.
std::vector<ColourCell> mergedCells(std::span<const PartCount> parts, std::size_t gridCells)
{
    std::vector<ColourCell> merged;
    for (std::uint32_t index = 0; index < gridCells; ++index) {
        ColourCell sum{index, 0, 0, 0, 0, 0};
        for (const PartCount &part : parts)
            if (const std::uint32_t place = part.places[index]; place != 0)
                addTo(sum, part.cells[place - 1]);
        if (sum.count > 0)
            merged.push_back(sum);
    }
    return merged;
}

// A part's places cost more to clear and merge than sharing saves unless it counts this many
// pixels for each cell of the grid: a 1 MP photo is counted whole on the 6-bit grid, and in
// seven parts on the 5-bit one.
constexpr std::size_t kLeastPixelsACellAPart = 4;
// Past this the parts' places no longer stay in the cache beside the pixels.
constexpr std::size_t kMostPlacesBytes = std::size_t(8) << 20;

void checkGrid(int bitsPerChannel)
{
    if (bitsPerChannel != 5 && bitsPerChannel != 6)
        throw KitError(KitErrorCode::InternalError,
                       "histogram grid of " + std::to_string(bitsPerChannel) + " bits a channel");
}

int countingParts(std::size_t pixels, std::size_t gridCells, int threads)
{
    const auto affordable =
        int(std::max<std::size_t>(1, kMostPlacesBytes / (gridCells * sizeof(std::uint32_t))));
    return std::min(partsFor(pixels, kLeastPixelsACellAPart * gridCells, threads), affordable);
}

} // namespace

ColourHistogram coarsened(const ColourHistogram &histogram, int bitsPerChannel)
{
    checkGrid(bitsPerChannel);
    if (bitsPerChannel > histogram.bitsPerChannel)
        throw KitError(KitErrorCode::InternalError, "a histogram made finer");
    ColourHistogram coarse;
    coarse.bitsPerChannel = bitsPerChannel;
    std::vector<ColourCell> grid(std::size_t(1) << (3 * bitsPerChannel), ColourCell{0, 0, 0, 0, 0, 0});
    for (const ColourCell &cell : histogram.cells)
        addTo(grid[coarse.cellOf(histogram.cornerOf(cell.index))], cell);
    for (std::uint32_t index = 0; index < grid.size(); ++index)
        if (grid[index].count > 0) {
            grid[index].index = index;
            coarse.cells.push_back(grid[index]);
        }
    return coarse;
}

struct ColourCounter::Count {
    ColourHistogram grid;
    PartCount part;
};

ColourCounter::ColourCounter(int bitsPerChannel)
    : m_count(std::make_unique<Count>())
{
    checkGrid(bitsPerChannel);
    m_count->grid.bitsPerChannel = bitsPerChannel;
    const std::size_t gridCells = std::size_t(1) << (3 * bitsPerChannel);
    m_count->part = emptyPart(gridCells, gridCells);
}

ColourCounter::~ColourCounter() = default;

void ColourCounter::add(std::span<const std::uint8_t> rgb)
{
    countInto(m_count->part, rgb.data(), rgb.size() / 3, m_count->grid);
}

ColourHistogram ColourCounter::histogram() const
{
    ColourHistogram histogram = m_count->grid;
    histogram.cells = mergedCells({&m_count->part, 1}, std::size_t(1) << (3 * histogram.bitsPerChannel));
    return histogram;
}

ColourHistogram buildColourHistogram(const Picture &rgb24, int bitsPerChannel, int threads)
{
    if (rgb24.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "a colour histogram needs a 24-bit picture");
    if (rgb24.pixels.size() != rgb24.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");
    checkGrid(bitsPerChannel);

    ColourHistogram histogram;
    histogram.bitsPerChannel = bitsPerChannel;
    const std::size_t gridCells = std::size_t(1) << (3 * bitsPerChannel);
    const std::size_t pixels = rgb24.pixelCount();
    std::vector<PartCount> parts(static_cast<std::size_t>(countingParts(pixels, gridCells, threads)));
    forEachSlice(pixels, int(parts.size()), [&](std::size_t begin, std::size_t end, int part) {
        parts[std::size_t(part)] = countPart(rgb24.pixels.data() + begin * 3, end - begin, histogram);
    });
    histogram.cells = mergedCells(parts, gridCells);
    return histogram;
}

} // namespace orvell::kit
