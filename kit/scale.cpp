/*
 * Draws a picture into a rectangle of a 24-bit target, either averaged by area or copied pixel for
 * pixel. Stretching treats the axes separately: areaTaps lists the source positions and weights
 * for each target row and column, addSourceRow sums the weighted source rows into one row of
 * floats, and storeColumns averages that row's columns into bytes. Clipping limits what is written
 * but not how positions are computed, which stay relative to the unclipped rectangle.
 */
#include "scale.h"

#include <algorithm>
#include <vector>

#include "kit/parallel.h"

namespace orvell::kit {

namespace {

// A source row or column and its share of one target position; the shares in a list add up to 1,
// apart from rounding.
struct Tap {
    int index;
    float weight;
};

// For each target position along one axis, the source positions it covers and by how much.
std::vector<std::vector<Tap>> areaTaps(int sourceLength, int targetLength)
{
    auto taps = std::vector<std::vector<Tap>>(std::size_t(targetLength));
    // Source positions per target position. From 5 to 2 the step is 2.5, so target 0 takes
    // positions 0, 1 and 2 with weights 0.4, 0.4 and 0.2. From 2 to 3 the middle target takes half
    // of each source position.
    const double step = double(sourceLength) / targetLength;
    for (int t = 0; t < targetLength; ++t) {
        const double from = t * step;
        const double to = (t + 1) * step;
        auto &list = taps[std::size_t(t)];
        // The test against sourceLength matters when rounding puts `to` slightly past the end.
        for (int s = int(from); s < sourceLength && s < to; ++s) {
            const double overlap = std::min<double>(s + 1, to) - std::max<double>(s, from);
            if (overlap > 0)
                list.push_back({s, float(overlap / step)});
        }
        // Should rounding leave no overlap at all, one full-weight tap keeps the target pixel from
        // turning black.
        if (list.empty())
            list.push_back({std::min(int(from), sourceLength - 1), 1.0f});
    }
    return taps;
}

void addSourceRow(const Picture &source, int y, float weight, std::vector<float> &sum)
{
    const std::uint8_t *in = source.row(y);
    float *out = sum.data();
    for (int x = 0; x < source.width; ++x, out += 3) {
        // Palette entries are resolved before summing, since a mean of indices would not be a mean
        // of colours.
        const Rgb c =
            source.hasPalette() ? source.palette[in[x]] : Rgb{in[3 * x], in[3 * x + 1], in[3 * x + 2]};
        out[0] += weight * c.r;
        out[1] += weight * c.g;
        out[2] += weight * c.b;
    }
}

std::uint8_t toByte(float v)
{
    // Adding a half makes the truncating cast round to nearest, and the clamp keeps 255 + 0.5 and
    // small float overshoots within a byte.
    return std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// The visible pixels of one target row, each from the summed source row's columns its taps name.
void storeColumns(const std::vector<float> &rowSum, const std::vector<std::vector<Tap>> &columnTaps,
                  std::uint8_t *targetRow, int rectX, const Rect &visible)
{
    std::uint8_t *out = targetRow + std::size_t(visible.x) * 3;
    for (int tx = visible.x; tx < visible.x + visible.width; ++tx, out += 3) {
        float r = 0, g = 0, b = 0;
        // Taps count from the rectangle's left edge: with rectX at -10, target column 0 uses list
        // 10.
        for (const Tap &tap : columnTaps[std::size_t(tx - rectX)]) {
            const float *s = rowSum.data() + std::size_t(tap.index) * 3;
            r += tap.weight * s[0];
            g += tap.weight * s[1];
            b += tap.weight * s[2];
        }
        out[0] = toByte(r);
        out[1] = toByte(g);
        out[2] = toByte(b);
    }
}

} // namespace

void stretchInto(const Picture &source, Picture &target, Rect rect, int threads)
{
    const Rect visible = rect.clippedTo(target.width, target.height);
    // Empty rectangles and sources must not reach areaTaps, which divides by the target length.
    if (visible.isEmpty() || source.width <= 0 || source.height <= 0)
        return;
    const auto columnTaps = areaTaps(source.width, rect.width);
    const auto rowTaps = areaTaps(source.height, rect.height);

    // Each target row sums source rows of its own, so the rows are shared out whole.
    constexpr std::size_t kLeastSourcePixelsAPart = std::size_t(1) << 16;
    // The work is measured in source pixels, but it is divided by rows, so there can be no more
    // parts than visible rows.
    const int parts =
        std::min(partsFor(source.pixelCount(), kLeastSourcePixelsAPart, threads), visible.height);
    forEachSlice(std::size_t(visible.height), parts, [&](std::size_t begin, std::size_t end, int) {
        // Each slice has its own buffer, so threads do not share sums; it is reused from row to
        // row and must be cleared each time.
        std::vector<float> rowSum(std::size_t(source.width) * 3);
        for (int ty = visible.y + int(begin); ty < visible.y + int(end); ++ty) {
            std::fill(rowSum.begin(), rowSum.end(), 0.0f);
            for (const Tap &tap : rowTaps[std::size_t(ty - rect.y)])
                addSourceRow(source, tap.index, tap.weight, rowSum);
            storeColumns(rowSum, columnTaps, target.row(ty), rect.x, visible);
        }
    });
}

void copyInto(const Picture &source, Picture &target, Rect rect)
{
    // Limiting the rectangle to the source's size keeps the coordinates passed to colourAt inside
    // the source, and leaves target pixels beyond a smaller source untouched.
    const Rect inRect{rect.x, rect.y, std::min(rect.width, source.width),
                      std::min(rect.height, source.height)};
    const Rect visible = inRect.clippedTo(target.width, target.height);
    for (int ty = visible.y; ty < visible.y + visible.height; ++ty) {
        std::uint8_t *out = target.row(ty) + std::size_t(visible.x) * 3;
        for (int tx = visible.x; tx < visible.x + visible.width; ++tx, out += 3) {
            const Rgb c = source.colourAt(tx - rect.x, ty - rect.y);
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }
    }
}

} // namespace orvell::kit
