/*
 * Computes a square grid of equal tiles for the canvas from a picture count.
 */
#include "tiling.h"

#include <cmath>

namespace orvell::engine {

TileGeometry tileGeometry(int pictureCount)
{
    // At least one, so zero pictures cannot divide by zero.
    const int k = std::max(1, int(std::lround(std::sqrt(double(pictureCount)))));
    return {k, k, kCanvasWidth / k, kCanvasHeight / k};
}

} // namespace orvell::engine
