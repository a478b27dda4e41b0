#pragma once

#include <cstdint>
#include <optional>

#include "kit/colourhistogram.h"
#include "kit/filepath.h"
#include "kit/parallel.h"
#include "kit/picturetable.h"

namespace orvell::kit {

class PaletteSearch;

// The picture operations the engine calls. Each checks its handles and ranges and raises a
// KitError (32100..32203) on failure; each result is a new picture that the caller hands to a
// picture buffer, which then owns it.

/// Reads a picture file; the two further arguments are unused and passed as 0.
[[nodiscard]] PictureHandle imkLoad(const FilePath &path, int, int);

/// imkLoad, with the colours of the picture counted beside the decoding for imkReduceColors to
/// start from, where the decoder allows it (see decodeCountingColours).
[[nodiscard]] PictureHandle imkLoad(const FilePath &path, std::optional<ColourHistogram> &colours);

/// The picture in grey: 8 bits a pixel with a grey palette.
[[nodiscard]] PictureHandle imkGrayScale(PictureHandle picture);

/// The picture widened to the given depth, which must be 24.
[[nodiscard]] PictureHandle imkIncreaseColors(PictureHandle picture, int bitsPerPixel);

/// The picture remapped, with error diffusion, to the palette of the picture `palette`.
[[nodiscard]] PictureHandle imkForcePal(PictureHandle picture, PictureHandle palette);
/// imkForcePal with the caller's colour search, kept from one picture to the next.
[[nodiscard]] PictureHandle imkForcePal(PictureHandle picture, PictureHandle palette, PaletteSearch &search);

/// The picture reduced to at most `count` colours; `dither` 1 diffuses the error. The two
/// constant arguments are passed as 1 and unused.
[[nodiscard]] PictureHandle imkReduceColors(PictureHandle picture, std::int32_t count, int, int dither, int);
/// imkReduceColors of a picture whose colours imkLoad counted, where startsFromCountedColours.
[[nodiscard]] PictureHandle imkReduceColors(PictureHandle picture, std::int32_t count, int, int dither, int,
                                            const ColourHistogram &colours);

/// A new picture of the given depth (24) and size, filled with the colour (red in the low byte).
[[nodiscard]] PictureHandle imkInit(int bitsPerPixel, int width, int height, std::int32_t colour);

/// Stores the picture as a file of the format code, with the compression argument.
void imkStore(const FilePath &path, PictureHandle picture, int formatCode, int compression);

// The same operations on pictures rather than handles, for threads other than the one that holds
// the handles: the table of handles is not shared between threads.

/// imkForcePal on a picture.
[[nodiscard]] Picture remappedToPalette(const Picture &picture, const Palette &palette, PaletteSearch &search,
                                        int threads = defaultThreadCount());

/// imkReduceColors on a picture.
[[nodiscard]] Picture reducedColours(const Picture &picture, std::int32_t count, bool dither,
                                     int threads = defaultThreadCount());
/// imkReduceColors on a picture whose colours were counted as it was decoded, where they were.
[[nodiscard]] Picture reducedColours(const Picture &picture, std::int32_t count, bool dither, int threads,
                                     const ColourHistogram *colours);

} // namespace orvell::kit
