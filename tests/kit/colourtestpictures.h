#pragma once

#include "kit/picture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace orvell::kit::test {

/// A small deterministic generator, so test pictures are the same on every platform.
class TestRandom {
public:
    explicit TestRandom(std::uint32_t seed)
        : m_state(seed)
    {}

    /// A value in 0..bound-1.
    int below(int bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % std::uint32_t(bound));
    }

private:
    std::uint32_t m_state;
};

/// Smooth colour gradients with a little noise: many distinct colours spread like a photo's.
inline Picture photoLike(int width, int height, std::uint32_t seed = 1)
{
    TestRandom random(seed);
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y) {
        std::uint8_t *p = picture.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const double u = double(x) / width, v = double(y) / height;
            const double channels[3] = {128 + 110 * std::sin(3.1 * u + 1.3 * v),
                                        60 + 150 * u * v + 30 * std::cos(7.0 * v),
                                        200 - 170 * v + 25 * std::sin(11.0 * u * v)};
            for (int c = 0; c < 3; ++c) {
                const long level = std::lround(channels[c]) + random.below(9) - 4;
                p[c] = std::uint8_t(level < 0 ? 0 : level > 255 ? 255 : level);
            }
        }
    }
    return picture;
}

inline std::uint32_t colourKey(Rgb c)
{
    return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

/// The distinct colours a picture shows, 24-bit or palettised, as 0xRRGGBB keys.
inline std::set<std::uint32_t> shownColours(const Picture &picture)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            colours.insert(colourKey(picture.colourAt(x, y)));
    return colours;
}

/// The summed squared channel difference of two pictures of the same size.
inline double squaredError(const Picture &a, const Picture &b)
{
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.colourAt(x, y), q = b.colourAt(x, y);
            const int dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
            sum += dr * dr + dg * dg + db * db;
        }
    return sum;
}

/// Peak signal-to-noise ratio in dB over all three channels.
inline double psnr(const Picture &a, const Picture &b)
{
    const double mse = squaredError(a, b) / (3.0 * double(a.pixelCount()));
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

/// PSNR after a 3 × 3 box blur of both pictures, over the pixels the box fits: how close a
/// dithered picture looks from a little way off.
inline double blurredPsnr(const Picture &a, const Picture &b)
{
    double sum = 0;
    for (int y = 1; y + 1 < a.height; ++y)
        for (int x = 1; x + 1 < a.width; ++x) {
            int d[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Rgb p = a.colourAt(x + dx, y + dy), q = b.colourAt(x + dx, y + dy);
                    d[0] += p.r - q.r;
                    d[1] += p.g - q.g;
                    d[2] += p.b - q.b;
                }
            for (const int v : d)
                sum += double(v) * v / 81.0;
        }
    const double mse = sum / (3.0 * double(a.width - 2) * double(a.height - 2));
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

/// A palette of the given size whose entries are spread over the whole colour cube.
inline Palette spreadPalette(int entries)
{
    Palette palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(
            Rgb{std::uint8_t(i * 37 % 256), std::uint8_t(i * 91 % 256), std::uint8_t(i * 13 % 256)});
    return palette;
}

/// The index of the nearest palette entry by a plain scan, ties to the lowest index.
inline std::size_t bruteNearest(const Palette &palette, Rgb c)
{
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

/// A picture and a palette of few entries to map it to.
struct PaletteCase {
    std::string name;
    Picture picture;
    Palette palette;
};

/// Pictures large enough for NearestColour's prefill (36 000 pixels) with palettes one entry is
/// nearest throughout most of their cells for; in the last, entry 255 is nearest in two fifths
/// of the picture.
inline std::vector<PaletteCase> fewEntryCases()
{
    const Picture photo = photoLike(200, 180, 9);
    Picture twoAreas = makeTrueColour(200, 180, {});
    TestRandom random(11);
    for (int y = 0; y < twoAreas.height; ++y)
        for (int x = 0; x < twoAreas.width; ++x) {
            const Rgb centre = x < 120 ? Rgb{200, 60, 60} : Rgb{60, 200, 60};
            std::uint8_t *p = twoAreas.row(y) + 3 * x;
            p[0] = std::uint8_t(centre.r + random.below(17) - 8);
            p[1] = std::uint8_t(centre.g + random.below(17) - 8);
            p[2] = std::uint8_t(centre.b + random.below(17) - 8);
        }
    Palette lastTwoNearest(254, Rgb{0, 0, 255});
    lastTwoNearest.push_back(Rgb{200, 60, 60});
    lastTwoNearest.push_back(Rgb{60, 200, 60});
    return {
        {"one entry", photo, {{90, 140, 30}}},
        {"black and white", photo, {{0, 0, 0}, {255, 255, 255}}},
        {"three and a repeat", photo, {{200, 40, 90}, {30, 180, 160}, {120, 120, 120}, {200, 40, 90}}},
        {"spread 16", photo, spreadPalette(16)},
        {"entry 255 nearest", twoAreas, lastTwoNearest},
    };
}

} // namespace orvell::kit::test
