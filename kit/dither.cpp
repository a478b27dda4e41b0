#include "dither.h"

#include "kit/nearestcolour.h"
#include "kit/remap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// How many entries of the error row below it a row has finished, for the row below to wait on.
// A row publishes every kPublishEvery pixels, so the row below follows a few dozen pixels behind.
constexpr int kPublishEvery = 32;

void pauseProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a row looks again at the row above before it sleeps, and how many looks between reads
// of the clock. The row above publishes well under a microsecond apart while it runs, so a row
// still waiting after this is waiting on a thread that is not running.
constexpr std::chrono::microseconds kLongestLook{5};
constexpr int kLooksAClockRead = 16;

// A cache line each, so that a row publishing its progress does not take the line from the
// threads reading their neighbours'.
class alignas(64) RowProgress {
public:
    // Waits until more than `entry` entries are finished; returns how many are. The row above is
    // most often a publication or two ahead, so the wait first looks again for a few
    // microseconds; after that it sleeps until the row above publishes, so that a thread whose
    // row above is not running gives its processor to the one that should.
    int waitPast(int entry) const
    {
        int finished = m_finished.load(std::memory_order_acquire);
        if (finished > entry)
            return finished;
        const auto giveUp = std::chrono::steady_clock::now() + kLongestLook;
        for (int look = 1; finished <= entry; ++look) {
            pauseProcessor();
            finished = m_finished.load(std::memory_order_acquire);
            if (look % kLooksAClockRead == 0 && std::chrono::steady_clock::now() > giveUp)
                break;
        }
        if (finished > entry)
            return finished;
        m_sleepers.fetch_add(1);
        while ((finished = m_finished.load()) <= entry)
            m_finished.wait(finished);
        m_sleepers.fetch_sub(1);
        return finished;
    }
    // Wakes the rows waiting only when one sleeps: a wake costs a system call.
    void publish(int finished)
    {
        m_finished.store(finished);
        if (m_sleepers.load() > 0)
            m_finished.notify_all();
    }

private:
    std::atomic<int> m_finished{0};
    mutable std::atomic<int> m_sleepers{0};
};

// One row of Floyd–Steinberg, left to right. The entry of the row above for pixel x is read once
// `above` has finished it; the entries this row finishes for the row below are published on
// `below`. What each pixel shows goes to a row of words, as a byte store would make the compiler
// reload every pointer the search uses.
template <typename Quantise>
void diffuseRow(const std::uint8_t *src, std::uint32_t *shownRow, int width, int limit, const Error *errorsIn,
                Error *errorsOut, const RowProgress *above, RowProgress &below, const Quantise &quantise)
{
    Carry r, g, b;
    int ready = above ? 0 : width;
    for (int x = 0; x < width; ++x) {
        if (x >= ready) [[unlikely]]
            ready = above->waitPast(x);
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
        if ((x + 1) % kPublishEvery == 0)
            below.publish(x); // the entries of pixels 0..x-1
    }
    // The entry of the last pixel is still open; what would fall past the edge is dropped.
    Error *last = errorsOut + std::ptrdiff_t(width) * 3;
    last[0] = Error(r.belowBehind);
    last[1] = Error(g.belowBehind);
    last[2] = Error(b.belowBehind);
}

// Floyd–Steinberg over the whole picture, row after row, each left to right. quantise(wanted)
// gives what a pixel shows (see redOf) and store(shownRow, outRow) writes a finished row; both are
// called from several threads at once when there are parts to share.
//
// Each row needs only the entries of the row above up to the pixel it is at, so rows run on up to
// `threads` threads a few pixels apart, each thread taking the next row when it is done, and the
// result is that of one thread. The error rows (padded by a pixel each side, so the kernel needs
// no edge tests) are a ring with one more row than threads; a row waits for the row that last used
// its ring entry to finish before it writes there.
template <typename Quantise, typename Store>
void diffuse(const Picture &in, Picture &out, int limit, int threads, const Quantise &quantise,
             const Store &store)
{
    constexpr int kLeastWidthToShare = 4 * kPublishEvery;
    // Each row runs some publications behind the one above, so past a few dozen rows at once on a
    // photo's width the last ones would only wait; up to that every idle core pays (1 MP, 236
    // colours: 8 rows 8.6 ms, 14 rows 5.5 ms). On a busy machine runParts gives the rows to fewer
    // threads, down to the caller's alone, as a row whose thread is not running stops every row
    // below it.
    constexpr int kMostRowsAtOnce = 16;
    const int parts =
        in.width >= kLeastWidthToShare ? std::clamp(std::min(threads, kMostRowsAtOnce), 1, in.height) : 1;
    const std::size_t paddedWidth = std::size_t(in.width) + 2;
    const auto ringRows = std::size_t(parts) + 1;
    std::vector<Error> ring(ringRows * paddedWidth * 3);
    std::vector<RowProgress> progress(static_cast<std::size_t>(in.height));
    std::vector<std::vector<std::uint32_t>> shownRows(static_cast<std::size_t>(parts),
                                                      std::vector<std::uint32_t>(std::size_t(in.width)));
    const auto errorRow = [&](int y) { return ring.data() + std::size_t(y) % ringRows * paddedWidth * 3; };
    std::atomic<int> nextRow{0};
    // Nothing below allocates or throws, so no part can stop and leave another waiting.
    forEachSlice(std::size_t(parts), parts, [&](std::size_t, std::size_t, int part) {
        std::uint32_t *shownRow = shownRows[std::size_t(part)].data();
        for (int y = nextRow.fetch_add(1); y < in.height; y = nextRow.fetch_add(1)) {
            const int reuses = y + 1 - int(ringRows); // the last row to read the ring entry y writes
            if (reuses >= 0)
                progress[std::size_t(reuses)].waitPast(in.width - 1);
            diffuseRow(in.row(y), shownRow, in.width, limit, errorRow(y), errorRow(y + 1),
                       y > 0 ? &progress[std::size_t(y - 1)] : nullptr, progress[std::size_t(y)], quantise);
            store(shownRow, out.row(y));
            progress[std::size_t(y)].publish(in.width);
        }
    });
}

} // namespace

PaletteSearch::PaletteSearch() = default;
PaletteSearch::~PaletteSearch() = default;

const NearestColour &PaletteSearch::filledFor(const Palette &palette, std::span<const std::uint32_t> cells,
                                              int threads)
{
    if (!m_search || m_palette != palette) {
        m_search = std::make_unique<NearestColour>(palette);
        m_palette = palette;
    }
    m_search->prefill(cells, threads);
    return *m_search;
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
    // A small picture fills the few cells it reaches as it goes, on one thread.
    if (!NearestColour::worthPrefilling(rgb24.pixelCount())) {
        NearestColour nearest(palette);
        diffuse(
            rgb24, out, limit, 1, [&](Rgb wanted) { return nearest.entryOf(wanted); }, store);
        return out;
    }
    const NearestColour &nearest = search.filledFor(palette, reachableCells(rgb24, limit, threads), threads);
    diffuse(
        rgb24, out, limit, threads, [&](Rgb wanted) { return nearest.filledEntryOf(wanted); }, store);
    return out;
}

Picture ditherToFifteenBit(const Picture &rgb24, int threads)
{
    requireTrueColour(rgb24, "dithering");
    Picture out = rgb24;
    diffuse(
        rgb24, out, kLeastErrorLimit, threads,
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
