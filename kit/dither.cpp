#include "dither.h"

#include "kit/nearestcolour.h"
#include "kit/remap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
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

// An error a pixel of the row above passes on to one below, a channel, in sixteenths: at most
// 9 × 255 either way, and half the bytes of an int to hand from one thread's row to the next.
using Error = std::int16_t;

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

// One row of Floyd–Steinberg, left to right, from the entries the row above left for it to the
// entries it leaves for the row below. What each pixel shows goes to a row of words, as a byte
// store would make the compiler reload every pointer the search uses.
template <typename Quantise>
void diffuseRow(const std::uint8_t *src, std::uint32_t *shownRow, int width, int limit, const Error *errorsIn,
                Error *errorsOut, const Quantise &quantise)
{
    Carry r, g, b;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t *p = src + std::ptrdiff_t(x) * 3;
        const Error *in = errorsIn + std::ptrdiff_t(x + 1) * 3;
        const int wantedR = r.wanted(p[0], in[0]), wantedG = g.wanted(p[1], in[1]),
                  wantedB = b.wanted(p[2], in[2]);
        const std::uint32_t shown =
            quantise(Rgb{std::uint8_t(wantedR), std::uint8_t(wantedG), std::uint8_t(wantedB)});
        shownRow[x] = shown;
        Error *behind = errorsOut + std::ptrdiff_t(x) * 3;
        behind[0] = Error(r.spread(wantedR, redOf(shown), limit));
        behind[1] = Error(g.spread(wantedG, greenOf(shown), limit));
        behind[2] = Error(b.spread(wantedB, blueOf(shown), limit));
    }
    // The entry of the last pixel is still open; what would fall past the edge is dropped.
    Error *last = errorsOut + std::ptrdiff_t(width) * 3;
    last[0] = Error(r.belowBehind);
    last[1] = Error(g.belowBehind);
    last[2] = Error(b.belowBehind);
}

// Floyd–Steinberg over bands of kBandRows rows, each row left to right. quantise(wanted) gives
// what a pixel shows (see redOf) and store(shownRow, outRow) writes a finished row. The error rows
// are padded by a pixel each side, so the kernel needs no edge tests.
//
// Each band is diffused on one thread, starting kLeadRows rows above its first with nothing
// reaching them and keeping none of those rows: it takes the band's rows the error of the rows
// above as a run through the whole picture would (errors fade within a few rows, as each is
// clamped and shared out). So the bands wait on nothing but their end, and the bytes depend only
// on the picture. Rows once ran on several threads each a few pixels behind the row above, and
// every row below a thread the machine set aside, or woke late, waited for it.
constexpr int kBandRows = 64;
constexpr int kLeadRows = 4;

template <typename Quantise, typename Store>
void diffuseBand(const Picture &in, Picture &out, int band, int limit, const Quantise &quantise,
                 const Store &store)
{
    const std::size_t paddedWidth = std::size_t(in.width) + 2;
    std::vector<Error> above(paddedWidth * 3), below(paddedWidth * 3);
    std::vector<std::uint32_t> shownRow(std::size_t(in.width));
    const int first = band * kBandRows, end = std::min(in.height, first + kBandRows);
    for (int y = std::max(0, first - kLeadRows); y < end; ++y) {
        diffuseRow(in.row(y), shownRow.data(), in.width, limit, above.data(), below.data(), quantise);
        if (y >= first)
            store(shownRow.data(), out.row(y));
        std::swap(above, below);
    }
}

int bandCount(const Picture &in)
{
    return (in.height + kBandRows - 1) / kBandRows;
}

// The bands one after another on the caller's thread, for a quantise that is not to be shared.
template <typename Quantise, typename Store>
void diffuse(const Picture &in, Picture &out, int limit, const Quantise &quantise, const Store &store)
{
    for (int band = 0; band < bandCount(in); ++band)
        diffuseBand(in, out, band, limit, quantise, store);
}

// The bands shared among the caller's thread and the pool's, as runParts sees fit.
template <typename Quantise, typename Store>
void diffuseShared(const Picture &in, Picture &out, int limit, int threads, const Quantise &quantise,
                   const Store &store)
{
    const int bands = bandCount(in);
    if (bands == 1)
        return diffuse(in, out, limit, quantise, store);
    forEachSlice(std::size_t(bands), std::min(threads, bands), [&](std::size_t begin, std::size_t end, int) {
        for (std::size_t band = begin; band < end; ++band)
            diffuseBand(in, out, int(band), limit, quantise, store);
    });
}

} // namespace

PaletteSearch::PaletteSearch() = default;
PaletteSearch::~PaletteSearch() = default;

NearestColour &PaletteSearch::searchFor(const Palette &palette)
{
    if (!m_search || m_palette != palette) {
        m_search = std::make_unique<NearestColour>(palette);
        m_palette = palette;
    }
    return *m_search;
}

const NearestColour &PaletteSearch::filledFor(const Palette &palette, std::span<const std::uint32_t> cells,
                                              int threads)
{
    NearestColour &search = searchFor(palette);
    search.prefill(cells, threads);
    return search;
}

namespace {

// The cells of the search dithering can reach from the picture's own: a pixel's colour moves by
// at most the error limit a channel.
std::vector<std::uint32_t> reachableCells(const Picture &rgb24, int limit, int threads)
{
    const int reach = (limit + NearestColour::kCellWidth - 1) / NearestColour::kCellWidth;
    return occupiedCells(rgb24, threads, reach);
}

} // namespace

Picture ditherToPalette(const Picture &rgb24, const Palette &palette, int threads)
{
    PaletteSearch search;
    return ditherToPalette(rgb24, palette, search, threads);
}

Picture ditherToPalette(const Picture &rgb24, const Palette &palette, PaletteSearch &search, int threads)
{
    requireTrueColour(rgb24, "dithering");
    Picture out = paletteTarget(rgb24, palette);
    if (rgb24.pixelCount() == 0)
        return out;
    const int limit = errorLimit(palette);
    const auto store = [&](const std::uint32_t *entries, std::uint8_t *indices) {
        std::transform(entries, entries + rgb24.width, indices, NearestColour::indexIn);
    };
    // One thread fills the cells as it asks for them: a photo's dithering asks for a fifth to
    // three quarters of the cells its errors could reach. So does a small picture, which asks for few.
    if (threads <= 1 || !NearestColour::worthPrefilling(rgb24.pixelCount())) {
        NearestColour &nearest = search.searchFor(palette);
        diffuse(
            rgb24, out, limit, [&](Rgb wanted) { return nearest.entryOf(wanted); }, store);
        return out;
    }
    const NearestColour &nearest = search.filledFor(palette, reachableCells(rgb24, limit, threads), threads);
    diffuseShared(
        rgb24, out, limit, threads, [&](Rgb wanted) { return nearest.filledEntryOf(wanted); }, store);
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
        [&](const std::uint32_t *shown, std::uint8_t *rgb) {
            for (int x = 0; x < rgb24.width; ++x) {
                *rgb++ = std::uint8_t(redOf(shown[x]));
                *rgb++ = std::uint8_t(greenOf(shown[x]));
                *rgb++ = std::uint8_t(blueOf(shown[x]));
            }
        });
    return out;
}

} // namespace orvell::kit
