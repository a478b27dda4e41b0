#include "reducecolours.h"

#include "kit/colourcut.h"
#include "kit/distinctcolours.h"
#include "kit/dither.h"
#include "kit/kiterror.h"
#include "kit/nearestcolour.h"
#include "kit/paletterefine.h"
#include "kit/remap.h"
#include "kit/wuquantiser.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvell::kit {

namespace {

constexpr std::int32_t kFewestColours = 2;
constexpr std::int32_t kMostPaletteColours = 256;
constexpr std::int32_t kFifteenBitColours = 32768;
constexpr std::int32_t kTrueColours = 16777216;
constexpr int kRefinePasses = 3;

// The picture's own colours when it has no more than count of them, else Wu's cut; for plain
// mapping refined over the histogram and then once over the pixels (0.05 to 0.4 dB at 236
// colours on the test photos). Refining draws the entries in to the means of the pixels each
// one shows plainly, and a fine grid lets the cut follow the densest colours closely, where
// dithering mixes the colours between entries and shows a picture best from a wider cut: Wu's
// cut on the 5-bit grid as it stands, 0.7 dB better after a blur at 236 colours than the refined
// palette (0.1 dB worse at 16), in a fifth of the time.
constexpr int kDitheredPaletteBits = 5;

// The palette of a plain mapping before its pass over the pixels, from the count of the
// picture's colours: that pass and the mapping then need not read the pixels to find their
// cells, and take the pixels of a cell one entry is nearest throughout all at once.
Palette countedPalette(const Picture &picture, int count, const ColourHistogram &histogram, int threads)
{
    if (std::optional<Palette> narrow =
            cutOfNarrowGamut(picture, count, histogram.occupiedCells(), kWuHistogramBits))
        return std::move(*narrow);
    return refinePalette(histogram, wuPalette(histogram, count), kRefinePasses, threads);
}

// The picture's colours on the grid of a plain reduction, as decodeCountingColours counts them.
ColourHistogram coloursOf(const Picture &picture, int threads)
{
    static_assert(kWuHistogramBits == NearestColour::kFineBits);
    return buildColourHistogram(picture, kWuHistogramBits, threads);
}

Picture plainlyReduced(const Picture &picture, int count, int threads, const ColourHistogram *colours)
{
    if (std::optional<Palette> exact = distinctColours(picture, std::size_t(count)))
        return mapToPalette(picture, *exact, threads);
    std::optional<ColourHistogram> counted;
    const ColourHistogram &histogram = colours ? *colours : counted.emplace(coloursOf(picture, threads));
    const Palette palette = refinePaletteOnPixels(picture, countedPalette(picture, count, histogram, threads),
                                                  histogram, threads);
    return mapToPalette(picture, palette, histogram, threads);
}

Palette ditheredPalette(const Picture &picture, int count, int threads, const ColourHistogram *colours)
{
    if (colours)
        return wuPalette(picture, coarsened(*colours, kDitheredPaletteBits), count);
    return wuPalette(picture, count, kDitheredPaletteBits, threads);
}

// The count of the colours of a picture, checked to be the one of its pixels, on the grid a plain
// reduction uses.
void checkCountedColours(const Picture &picture, const ColourHistogram &colours)
{
    std::uint64_t pixels = 0;
    for (const ColourCell &cell : colours.cells)
        pixels += cell.count;
    if (colours.bitsPerChannel != kWuHistogramBits || pixels != picture.pixelCount())
        throw KitError(KitErrorCode::InternalError, "colours counted of another picture");
}

Picture reduced(const Picture &picture, std::int32_t count, bool dither, int threads,
                const ColourHistogram *colours)
{
    if (picture.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "reducing colours needs a 24-bit picture");
    if (count >= kTrueColours)
        return picture;
    if (count < kFewestColours || count > kFifteenBitColours)
        throw KitError(KitErrorCode::InvalidColourCount,
                       std::to_string(count) + " colours asked for: 2 to 32768, or 16777216 and more");
    if (count > kMostPaletteColours)
        return dither ? ditherToFifteenBit(picture) : mapToFifteenBit(picture);
    if (dither)
        return ditherToPalette(picture, ditheredPalette(picture, int(count), threads, colours), threads);
    return plainlyReduced(picture, int(count), threads, colours);
}

} // namespace

Picture reduceColours(const Picture &picture, std::int32_t count, bool dither, int threads)
{
    return reduced(picture, count, dither, threads, nullptr);
}

bool startsFromCountedColours(std::int32_t count)
{
    return count >= kFewestColours && count <= kMostPaletteColours;
}

Picture reduceColours(const Picture &picture, std::int32_t count, bool dither, int threads,
                      const ColourHistogram &colours)
{
    if (!startsFromCountedColours(count))
        throw KitError(KitErrorCode::InternalError, "a reduction that does not count colours given them");
    checkCountedColours(picture, colours);
    return reduced(picture, count, dither, threads, &colours);
}

} // namespace orvell::kit
