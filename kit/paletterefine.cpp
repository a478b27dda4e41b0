#include "paletterefine.h"

#include "kit/kiterror.h"
#include "kit/nearestcolour.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace orvell::kit {

namespace {

// A pass that lowers the error by less than this share of it is not worth another.
constexpr double kMinimumGain = 0.01;

struct Cluster {
    std::int64_t count = 0;
    std::int64_t sumR = 0;
    std::int64_t sumG = 0;
    std::int64_t sumB = 0;
};

std::uint8_t roundedMean(std::int64_t sum, std::int64_t count)
{
    return std::uint8_t((sum + count / 2) / count);
}

// The squared error of a cell's pixels all shown as colour c: Σ|p|² − 2 c·Σp + n|c|², exact in integers.
std::int64_t cellError(const ColourCell &cell, Rgb c)
{
    const std::int64_t r = c.r, g = c.g, b = c.b;
    return std::int64_t(cell.sumSquares)
        - 2 * (r * std::int64_t(cell.sumR) + g * std::int64_t(cell.sumG) + b * std::int64_t(cell.sumB))
        + std::int64_t(cell.count) * (r * r + g * g + b * b);
}

} // namespace

Palette refinePalette(const ColourHistogram &histogram, Palette seed, int maxPasses)
{
    if (seed.empty())
        return seed;
    if (seed.size() > 256)
        throw KitError(KitErrorCode::InvalidPalette, "refining a palette of more than 256 entries");

    std::vector<const ColourCell *> cells;
    for (const ColourCell &cell : histogram.cells)
        if (cell.count > 0)
            cells.push_back(&cell);

    Palette palette = std::move(seed);
    std::int64_t previousError = -1;
    for (int pass = 0; pass < maxPasses; ++pass) {
        NearestColour nearest(palette);
        std::vector<Cluster> clusters(palette.size());
        std::int64_t error = 0;
        for (const ColourCell *cell : cells) {
            const std::int64_t n = std::int64_t(cell->count);
            const Rgb mean{roundedMean(std::int64_t(cell->sumR), n), roundedMean(std::int64_t(cell->sumG), n),
                           roundedMean(std::int64_t(cell->sumB), n)};
            const std::uint8_t index = nearest.indexOf(mean);
            Cluster &cluster = clusters[index];
            cluster.count += n;
            cluster.sumR += std::int64_t(cell->sumR);
            cluster.sumG += std::int64_t(cell->sumG);
            cluster.sumB += std::int64_t(cell->sumB);
            error += cellError(*cell, palette[index]);
        }
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const Cluster &c = clusters[i];
            if (c.count > 0)
                palette[i] = Rgb{roundedMean(c.sumR, c.count), roundedMean(c.sumG, c.count), roundedMean(c.sumB, c.count)};
        }
        // The move never raises the error of this assignment, so the gain is measured between
        // assignments and the palette after the last move is the best seen.
        if (previousError >= 0 && double(previousError - error) < kMinimumGain * double(previousError))
            break;
        previousError = error;
    }
    return palette;
}

} // namespace orvell::kit
