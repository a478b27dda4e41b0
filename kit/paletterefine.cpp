#include "paletterefine.h"

#include "kit/kiterror.h"
#include "kit/nearestcolour.h"
#include "kit/parallel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace orvell::kit {

namespace {

// A pass that lowers the error by less than this share of it is not worth another.
constexpr double kMinimumGain = 0.01;

std::uint8_t roundedMean(std::int64_t sum, std::int64_t count)
{
    return std::uint8_t((sum + count / 2) / count);
}

constexpr std::size_t kLeastCellsAPart = 2048;
constexpr std::size_t kLeastRowsAPart = 32;

struct Cluster {
    std::int64_t count = 0;
    std::int64_t sumR = 0;
    std::int64_t sumG = 0;
    std::int64_t sumB = 0;

    void add(const ColourCell &cell)
    {
        count += std::int64_t(cell.count);
        sumR += std::int64_t(cell.sumR);
        sumG += std::int64_t(cell.sumG);
        sumB += std::int64_t(cell.sumB);
    }
    void add(const std::uint8_t *rgb)
    {
        ++count;
        sumR += rgb[0];
        sumG += rgb[1];
        sumB += rgb[2];
    }
    void add(const Cluster &other)
    {
        count += other.count;
        sumR += other.sumR;
        sumG += other.sumG;
        sumB += other.sumB;
    }
};

// The cells given to each entry by one part of a pass, and their squared error.
struct Assignment {
    explicit Assignment(std::size_t entries)
        : clusters(entries)
    {}

    void merge(const Assignment &other)
    {
        for (std::size_t i = 0; i < clusters.size(); ++i)
            clusters[i].add(other.clusters[i]);
        error += other.error;
    }

    std::vector<Cluster> clusters;
    std::int64_t error = 0;
};

Palette movedToMeans(Palette palette, const std::vector<Cluster> &clusters)
{
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Cluster &c = clusters[i];
        if (c.count > 0)
            palette[i] =
                Rgb{roundedMean(c.sumR, c.count), roundedMean(c.sumG, c.count), roundedMean(c.sumB, c.count)};
    }
    return palette;
}

void requireTrueColour(const Picture &rgb24)
{
    if (rgb24.bitsPerPixel != 24 || rgb24.pixels.size() != rgb24.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "refining a palette needs a 24-bit picture");
}

// The squared error of a cell's pixels all shown as colour c: Σ|p|² − 2 c·Σp + n|c|², exact in integers.
std::int64_t cellError(const ColourCell &cell, Rgb c)
{
    const std::int64_t r = c.r, g = c.g, b = c.b;
    return std::int64_t(cell.sumSquares) -
           2 * (r * std::int64_t(cell.sumR) + g * std::int64_t(cell.sumG) + b * std::int64_t(cell.sumB)) +
           std::int64_t(cell.count) * (r * r + g * g + b * b);
}

} // namespace

Palette refinePalette(const ColourHistogram &histogram, Palette seed, int maxPasses, int threads)
{
    if (seed.empty())
        return seed;
    if (seed.size() > 256)
        throw KitError(KitErrorCode::InvalidPalette, "refining a palette of more than 256 entries");

    const std::vector<ColourCell> &cells = histogram.cells;
    std::vector<Rgb> means;
    means.reserve(cells.size());
    for (const ColourCell &cell : cells) {
        const auto n = std::int64_t(cell.count);
        means.push_back(Rgb{roundedMean(std::int64_t(cell.sumR), n), roundedMean(std::int64_t(cell.sumG), n),
                            roundedMean(std::int64_t(cell.sumB), n)});
    }
    // A cell's mean lies in the cell, so these are the cells the means fall in.
    const std::vector<std::uint32_t> searched = nearestColourCells(histogram);
    const int parts = partsFor(cells.size(), kLeastCellsAPart, threads);

    Palette palette = std::move(seed);
    std::int64_t previousError = -1;
    for (int pass = 0; pass < maxPasses; ++pass) {
        NearestColour nearest(palette);
        nearest.prefillCoarse(searched, threads);
        // Integer sums, merged in part order: the same totals for any number of parts.
        std::vector<Assignment> assigned(static_cast<std::size_t>(parts), Assignment(palette.size()));
        forEachSlice(cells.size(), parts, [&](std::size_t begin, std::size_t end, int part) {
            Assignment &mine = assigned[std::size_t(part)];
            // Summed apart and stored once: the parts' totals share cache lines.
            std::int64_t error = 0;
            for (std::size_t i = begin; i < end; ++i) {
                const std::uint8_t index = nearest.coarseIndexOf(means[i]);
                mine.clusters[index].add(cells[i]);
                error += cellError(cells[i], palette[index]);
            }
            mine.error = error;
        });
        for (std::size_t part = 1; part < assigned.size(); ++part)
            assigned[0].merge(assigned[part]);
        const Assignment &all = assigned[0];
        palette = movedToMeans(std::move(palette), all.clusters);
        // The move never raises the error of this assignment, so the gain is measured between
        // assignments and the palette after the last move is the best seen.
        if (previousError >= 0 && double(previousError - all.error) < kMinimumGain * double(previousError))
            break;
        previousError = all.error;
    }
    return palette;
}

Palette refinePaletteOnPixels(const Picture &rgb24, Palette palette, int threads)
{
    requireTrueColour(rgb24);
    return refinePaletteOnPixels(rgb24, std::move(palette), histogramIfWorthPrefilling(rgb24, threads),
                                 threads);
}

namespace {

// A small picture fills the few cells it reaches as it goes, on one thread.
std::vector<Cluster> clustersOfSmall(const Picture &rgb24, NearestColour &nearest, std::size_t entries)
{
    std::vector<Cluster> clusters(entries);
    for (int y = 0; y < rgb24.height; ++y) {
        const std::uint8_t *p = rgb24.row(y);
        for (int x = 0; x < rgb24.width; ++x, p += 3)
            clusters[nearest.indexOf(Rgb{p[0], p[1], p[2]})].add(p);
    }
    return clusters;
}

// The cells one entry is nearest throughout go to it whole; the rows are shared among the threads
// for the pixels of the other cells.
std::vector<Cluster> clustersOfLarge(const Picture &rgb24, NearestColour &nearest,
                                     const ColourHistogram &histogram, std::size_t entries, int threads)
{
    const std::vector<std::uint8_t> sharedTable = nearest.prefillShared(histogram, threads);
    const std::uint8_t *const shared = sharedTable.empty() ? nullptr : sharedTable.data();
    const auto rows = std::size_t(rgb24.height);
    const int parts = partsFor(rows, kLeastRowsAPart, threads);
    std::vector<Assignment> assigned(static_cast<std::size_t>(parts), Assignment(entries));
    forEachSlice(rows, parts, [&](std::size_t begin, std::size_t end, int part) {
        std::vector<Cluster> &clusters = assigned[std::size_t(part)].clusters;
        for (std::size_t y = begin; y < end; ++y) {
            const std::uint8_t *p = rgb24.row(int(y));
            for (int x = 0; x < rgb24.width; ++x, p += 3) {
                const Rgb c{p[0], p[1], p[2]};
                if (!shared || shared[NearestColour::fineCellOf(c)] == NearestColour::kNoSharedEntry)
                    clusters[nearest.filledIndexOf(c)].add(p);
            }
        }
    });
    // Integer sums, merged in part order: the same totals for any number of parts.
    for (std::size_t part = 1; part < assigned.size(); ++part)
        assigned[0].merge(assigned[part]);
    std::vector<Cluster> &clusters = assigned[0].clusters;
    if (shared)
        for (const ColourCell &cell : histogram.cells)
            if (const std::uint8_t entry = shared[cell.index]; entry != NearestColour::kNoSharedEntry)
                clusters[entry].add(cell);
    return std::move(clusters);
}

} // namespace

Palette refinePaletteOnPixels(const Picture &rgb24, Palette palette, const ColourHistogram &histogram,
                              int threads)
{
    requireTrueColour(rgb24);
    if (palette.empty() || rgb24.pixelCount() == 0)
        return palette;
    if (palette.size() > 256)
        throw KitError(KitErrorCode::InvalidPalette, "refining a palette of more than 256 entries");

    NearestColour nearest(palette);
    const std::vector<Cluster> clusters =
        NearestColour::worthPrefilling(rgb24.pixelCount())
            ? clustersOfLarge(rgb24, nearest, histogram, palette.size(), threads)
            : clustersOfSmall(rgb24, nearest, palette.size());
    return movedToMeans(std::move(palette), clusters);
}

} // namespace orvell::kit
