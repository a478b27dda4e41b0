#include "dither.h"

#include "kit/nearestcolour.h"
#include "kit/remap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace orvell::kit {

namespace {

// The least error, a channel, a pixel may pass on. A photo's palette keeps the limit here:
// errors beyond it come from colours the palette cannot show, and passing them on whole streaks
// them across the picture (and costs about 1 dB of PSNR at 236 colours for no visible gain).
constexpr int kLeastErrorLimit = 32;

// A sparse palette (two or a few entries) needs errors up to half its spacing to show the tones
// between its entries, so the limit grows to the median distance between neighbouring entries.
int errorLimit(const Palette &palette)
{
    std::vector<int> gaps;
    gaps.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int nearest = -1;
        for (std::size_t j = 0; j < palette.size(); ++j) {
            const int dr = palette[i].r - palette[j].r, dg = palette[i].g - palette[j].g,
                      db = palette[i].b - palette[j].b;
            const int d = dr * dr + dg * dg + db * db;
            if (d > 0 && (nearest < 0 || d < nearest))
                nearest = d;
        }
        if (nearest > 0)
            gaps.push_back(nearest);
    }
    if (gaps.empty())
        return kLeastErrorLimit;
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    const int median = int(std::lround(std::sqrt(double(gaps[gaps.size() / 2]))));
    return std::clamp(median, kLeastErrorLimit, 255);
}

std::uint8_t clampChannel(int v)
{
    return std::uint8_t(std::clamp(v, 0, 255));
}

// A colour as r << 16 | g << 8 | b, with whatever the caller keeps above it.
int redOf(std::uint32_t shown)
{
    return int(shown >> 16 & 0xFF);
}
int greenOf(std::uint32_t shown)
{
    return int(shown >> 8 & 0xFF);
}
int blueOf(std::uint32_t shown)
{
    return int(shown & 0xFF);
}

// What one channel of the pixels so far passes on, in sixteenths: to the next pixel, and to the
// row below one pixel behind this one and under it. Kept in registers, so each entry of the row
// below is written once and never read back.
struct Carry {
    int ahead = 0;
    int belowBehind = 0;
    int belowHere = 0;

    int wanted(std::uint8_t source, int fromAbove) const
    {
        return clampChannel(source + ((fromAbove + ahead + 8) >> 4));
    }
    // Passes this pixel's error on (7, 3, 5 and 1 sixteenths) and finishes the entry behind it.
    int spread(int wanted, int shown, int limit)
    {
        const int error = std::clamp(wanted - shown, -limit, limit);
        const int finished = belowBehind + 3 * error;
        ahead = 7 * error;
        belowBehind = belowHere + 5 * error;
        belowHere = error;
        return finished;
    }
};

// One row of Floyd–Steinberg in the direction Step (+1 or −1). What each pixel shows goes to a
// row of words, as a byte store would make the compiler reload every pointer the search uses.
template <int Step, typename Quantise>
void diffuseRow(const std::uint8_t *src, std::uint32_t *shownRow, int width, int limit, const int *errorsIn,
                int *errorsOut, Quantise &quantise)
{
    Carry r, g, b;
    int x = Step > 0 ? 0 : width - 1;
    for (int i = 0; i < width; ++i, x += Step) {
        const std::uint8_t *p = src + std::ptrdiff_t(x) * 3;
        const int *in = errorsIn + std::ptrdiff_t(x + 1) * 3;
        const int wantedR = r.wanted(p[0], in[0]), wantedG = g.wanted(p[1], in[1]),
                  wantedB = b.wanted(p[2], in[2]);
        const std::uint32_t shown =
            quantise(Rgb{std::uint8_t(wantedR), std::uint8_t(wantedG), std::uint8_t(wantedB)});
        shownRow[x] = shown;
        int *behind = errorsOut + std::ptrdiff_t(x + 1 - Step) * 3;
        behind[0] = r.spread(wantedR, redOf(shown), limit);
        behind[1] = g.spread(wantedG, greenOf(shown), limit);
        behind[2] = b.spread(wantedB, blueOf(shown), limit);
    }
    // The entry behind the last pixel is still open; what would fall past the edge is dropped.
    int *behind = errorsOut + std::ptrdiff_t(x + 1 - Step) * 3;
    behind[0] = r.belowBehind;
    behind[1] = g.belowBehind;
    behind[2] = b.belowBehind;
}

// Serpentine Floyd–Steinberg over the whole picture. quantise(wanted) gives what a pixel shows
// (see redOf) and store(shownRow, outRow) writes a finished row. The two error rows are padded by
// a pixel each side so the kernel needs no edge tests; what falls past an edge lands in the
// padding and is dropped.
template <typename Quantise, typename Store>
void diffuse(const Picture &in, Picture &out, int limit, Quantise quantise, Store store)
{
    const std::size_t paddedWidth = std::size_t(in.width) + 2;
    std::vector<int> thisRow(paddedWidth * 3), nextRow(paddedWidth * 3);
    std::vector<std::uint32_t> shownRow(static_cast<std::size_t>(in.width));
    for (int y = 0; y < in.height; ++y) {
        if (y % 2 == 0)
            diffuseRow<1>(in.row(y), shownRow.data(), in.width, limit, thisRow.data(), nextRow.data(),
                          quantise);
        else
            diffuseRow<-1>(in.row(y), shownRow.data(), in.width, limit, thisRow.data(), nextRow.data(),
                           quantise);
        store(shownRow, out.row(y));
        std::swap(thisRow, nextRow);
    }
}

} // namespace

Picture ditherToPalette(const Picture &rgb24, const Palette &palette, int threads)
{
    requireTrueColour(rgb24, "dithering");
    Picture out = paletteTarget(rgb24, palette);
    if (rgb24.pixelCount() == 0)
        return out;
    NearestColour nearest(palette);
    if (NearestColour::worthPrefilling(rgb24.pixelCount()))
        nearest.prefillAll(threads);
    diffuse(
        rgb24, out, errorLimit(palette), [&](Rgb wanted) { return nearest.entryOf(wanted); },
        [](const std::vector<std::uint32_t> &entries, std::uint8_t *indices) {
            std::transform(entries.begin(), entries.end(), indices, NearestColour::indexIn);
        });
    return out;
}

Picture ditherToFifteenBit(const Picture &rgb24)
{
    requireTrueColour(rgb24, "dithering");
    Picture out = rgb24;
    diffuse(
        rgb24, out, kLeastErrorLimit,
        [](Rgb wanted) {
            return std::uint32_t(nearestFifteenBitLevel(wanted.r)) << 16 |
                   std::uint32_t(nearestFifteenBitLevel(wanted.g)) << 8 | nearestFifteenBitLevel(wanted.b);
        },
        [](const std::vector<std::uint32_t> &shown, std::uint8_t *rgb) {
            for (const std::uint32_t colour : shown) {
                *rgb++ = std::uint8_t(redOf(colour));
                *rgb++ = std::uint8_t(greenOf(colour));
                *rgb++ = std::uint8_t(blueOf(colour));
            }
        });
    return out;
}

} // namespace orvell::kit
