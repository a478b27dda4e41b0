/*
 * Turns the pixels of a 24-bit picture into palette indices or into 15-bit grid levels. The
 * palette route checks the picture and the palette first, then either looks up each pixel in turn
 * or fills NearestColour from a histogram and shares the rows among threads. In the second case
 * the filling must be finished before mapRows runs, and the histogram must be of the same picture.
 */
#include "remap.h"

#include "kit/kiterror.h"
#include "kit/nearestcolour.h"

#include <string>
#include <vector>

namespace orvell::kit {

void requireTrueColour(const Picture &picture, const char *work)
{
    if (picture.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, std::string(work) + " needs a 24-bit picture");
    // The loops below index pixels as packed triples without padding, so a 10 by 4 picture must
    // hold exactly 120 bytes.
    if (picture.pixels.size() != picture.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");
}

Picture paletteTarget(const Picture &rgb24, const Palette &palette)
{
    // An index is one byte, which limits the palette to 256 entries.
    if (palette.size() > 256 || (palette.empty() && rgb24.pixelCount() > 0))
        throw KitError(KitErrorCode::InvalidPalette,
                       "a palette of " + std::to_string(palette.size()) + " entries, 1 to 256 allowed");
    return makePalettised(rgb24.width, rgb24.height, palette);
}

namespace {

// Rows firstRow..endRow-1 only, so that threads can share the rows of a picture.
// `shared` is sharedEntries' table, or null for none.
void mapRows(const Picture &in, Picture &out, const NearestColour &nearest, const std::uint8_t *shared,
             std::size_t firstRow, std::size_t endRow)
{
    for (std::size_t y = firstRow; y < endRow; ++y) {
        const std::uint8_t *p = in.row(int(y));
        std::uint8_t *q = out.row(int(y));
        for (int x = 0; x < in.width; ++x, p += 3) {
            const Rgb c{p[0], p[1], p[2]};
            // Without a table the marker stands in for the entry, so one test sends both cases to
            // filledIndexOf.
            const std::uint8_t entry =
                shared ? shared[NearestColour::fineCellOf(c)] : NearestColour::kNoSharedEntry;
            q[x] = entry != NearestColour::kNoSharedEntry ? entry : nearest.filledIndexOf(c);
        }
    }
}

constexpr std::size_t kLeastRowsAPart = 32;

} // namespace

Picture mapToPalette(const Picture &rgb24, const Palette &palette, int threads)
{
    requireTrueColour(rgb24, "mapping colours");
    // The check above comes before this because counting the colours already reads the pixels.
    return mapToPalette(rgb24, palette, histogramIfWorthPrefilling(rgb24, threads), threads);
}

Picture mapToPalette(const Picture &rgb24, const Palette &palette, const ColourHistogram &histogram,
                     int threads)
{
    requireTrueColour(rgb24, "mapping colours");
    Picture out = paletteTarget(rgb24, palette);
    // An empty picture may come with an empty palette, so it leaves before NearestColour is built
    // from one.
    if (rgb24.pixelCount() == 0)
        return out;
    NearestColour nearest(palette);
    // A picture too small to repay the filling is mapped on this thread alone, and the histogram
    // goes unread.
    if (!NearestColour::worthPrefilling(rgb24.pixelCount())) {
        for (std::size_t i = 0, n = rgb24.pixelCount(); i < n; ++i)
            out.pixels[i] =
                nearest.indexOf(Rgb{rgb24.pixels[3 * i], rgb24.pixels[3 * i + 1], rgb24.pixels[3 * i + 2]});
        return out;
    }
    // With the cells of all the pixels filled first, the threads only read the cache.
    const std::vector<std::uint8_t> shared = nearest.prefillShared(histogram, threads);
    // data() of an empty vector need not be null, and mapRows tests for null.
    const std::uint8_t *const sharedOrNone = shared.empty() ? nullptr : shared.data();
    const auto rows = std::size_t(rgb24.height);
    forEachSlice(rows, partsFor(rows, kLeastRowsAPart, threads),
                 [&](std::size_t begin, std::size_t end, int) {
                     mapRows(rgb24, out, nearest, sharedOrNone, begin, end);
                 });
    return out;
}

Picture mapToFifteenBit(const Picture &rgb24)
{
    requireTrueColour(rgb24, "mapping colours");
    Picture out = rgb24;
    // One table serves all three channels, so the bytes need no grouping: 12 lies midway between
    // levels 8 and 16 and becomes 8, while 13 becomes 16.
    for (std::uint8_t &channel : out.pixels)
        channel = nearestFifteenBitLevel(channel);
    return out;
}

} // namespace orvell::kit
