/*
 * Runs the picture operations on handles: each looks up the picture behind its handle, or decodes
 * or makes one, and passes the result to addPicture, except for storing, which only encodes.
 * Remapping and reducing go through functions that take a Picture and touch no handle, so other
 * threads can call those directly. Both widen a picture with a palette to 24 bits first, as the
 * dithering works on colours rather than indices.
 */
#include "imk.h"

#include "kit/codec.h"
#include "kit/countedpicture.h"
#include "kit/dither.h"
#include "kit/greyscale.h"
#include "kit/kiterror.h"
#include "kit/limits.h"
#include "kit/reducecolours.h"
#include "kit/widen.h"

namespace orvell::kit {

namespace {

// Red comes from the low byte: 0x00FF8040 gives r 0x40, g 0x80, b 0xFF. The top byte is dropped,
// so a negative value is accepted too.
Rgb colourOfLong(std::int32_t colour)
{
    const auto value = std::uint32_t(colour);
    return {std::uint8_t(value & 0xFF), std::uint8_t((value >> 8) & 0xFF),
            std::uint8_t((value >> 16) & 0xFF)};
}

// The palette of the picture behind the handle; a KitError when it has none.
const Palette &paletteOfHandle(PictureHandle palette)
{
    if (!isValidHandle(palette))
        throw KitError(KitErrorCode::InvalidPalette);
    const Picture &owner = pictureOf(palette);
    // A palette without entries counts as none, since a search needs at least one colour to find.
    if (!owner.hasPalette() || owner.palette.empty())
        throw KitError(KitErrorCode::NoPalette);
    // A reference into the owning picture, good only while that picture stays where it is.
    return owner.palette;
}

} // namespace

Picture remappedToPalette(const Picture &picture, const Palette &palette, PaletteSearch &search, int threads)
{
    if (picture.hasPalette())
        return ditherToPalette(widenToTrueColour(picture), palette, search, threads);
    return ditherToPalette(picture, palette, search, threads);
}

Picture reducedColours(const Picture &picture, std::int32_t count, bool dither, int threads)
{
    if (picture.hasPalette())
        return reduceColours(widenToTrueColour(picture), count, dither, threads);
    return reduceColours(picture, count, dither, threads);
}

// Counted colours are of a 24-bit picture: one with a palette has none.
Picture reducedColours(const Picture &picture, std::int32_t count, bool dither, int threads,
                       const ColourHistogram *colours)
{
    // No widening here: the counts go with the picture exactly as it was decoded.
    if (colours)
        return reduceColours(picture, count, dither, threads, *colours);
    return reducedColours(picture, count, dither, threads);
}

PictureHandle imkLoad(const FilePath &path, int, int)
{
    return addPicture(decodePicture(path));
}

PictureHandle imkLoad(const FilePath &path, std::optional<ColourHistogram> &colours)
{
    CountedPicture counted = decodeCountingColours(path);
    // Overwrites what the caller held, with nothing when no colours were counted; if decoding
    // throws, the old value stays.
    colours = std::move(counted.colours);
    return addPicture(std::move(counted.picture));
}

PictureHandle imkGrayScale(PictureHandle picture)
{
    return addPicture(toGreyscale(pictureOf(picture)));
}

PictureHandle imkIncreaseColors(PictureHandle picture, int bitsPerPixel)
{
    const Picture &source = pictureOf(picture);
    if (bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, std::to_string(bitsPerPixel) + " bits");
    return addPicture(widenToTrueColour(source));
}

PictureHandle imkForcePal(PictureHandle picture, PictureHandle palette)
{
    // This search lasts for one call, so a run of pictures to one palette should pass its own to
    // the overload below.
    PaletteSearch search;
    return imkForcePal(picture, palette, search);
}

PictureHandle imkForcePal(PictureHandle picture, PictureHandle palette, PaletteSearch &search)
{
    const Picture &source = pictureOf(picture);
    // The remapping is finished before addPicture runs, so neither reference is used after the new
    // picture is added.
    return addPicture(remappedToPalette(source, paletteOfHandle(palette), search));
}

PictureHandle imkReduceColors(PictureHandle picture, std::int32_t count, int, int dither, int)
{
    // Any nonzero dither diffuses the error, not just 1.
    return addPicture(reducedColours(pictureOf(picture), count, dither != 0));
}

PictureHandle imkReduceColors(PictureHandle picture, std::int32_t count, int, int dither, int,
                              const ColourHistogram &colours)
{
    return addPicture(reducedColours(pictureOf(picture), count, dither != 0, defaultThreadCount(), &colours));
}

PictureHandle imkInit(int bitsPerPixel, int width, int height, std::int32_t colour)
{
    if (bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, std::to_string(bitsPerPixel) + " bits");
    // The size is checked before makeTrueColour has to allocate the pixels.
    checkPictureSize(width, height);
    return addPicture(makeTrueColour(width, height, colourOfLong(colour)));
}

void imkStore(const FilePath &path, PictureHandle picture, int formatCode, int compression)
{
    encodePicture(path, pictureOf(picture), formatCode, compression);
}

} // namespace orvell::kit
