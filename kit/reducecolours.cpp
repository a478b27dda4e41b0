#include "reducecolours.h"

#include "kit/colourhistogram.h"
#include "kit/dither.h"
#include "kit/distinctcolours.h"
#include "kit/kiterror.h"
#include "kit/paletterefine.h"
#include "kit/remap.h"
#include "kit/wuquantiser.h"

#include <optional>
#include <string>
#include <utility>

namespace orvell::kit {

namespace {

constexpr std::int32_t kFewestColours = 2;
constexpr std::int32_t kMostPaletteColours = 256;
constexpr std::int32_t kFifteenBitColours = 32768;
constexpr std::int32_t kTrueColours = 16777216;

// The picture's own colours when it has no more than count of them, else Wu's cut refined.
Palette reducedPalette(const Picture &picture, int count)
{
    if (std::optional<Palette> exact = distinctColours(picture, std::size_t(count)))
        return std::move(*exact);
    const ColourHistogram histogram = buildColourHistogram(picture, kWuHistogramBits);
    return refinePalette(histogram, wuPalette(histogram, count));
}

} // namespace

Picture reduceColours(const Picture &picture, std::int32_t count, bool dither)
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
    const Palette palette = reducedPalette(picture, int(count));
    return dither ? ditherToPalette(picture, palette) : mapToPalette(picture, palette);
}

} // namespace orvell::kit
