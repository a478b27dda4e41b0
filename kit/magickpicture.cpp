/*
 * Converts between Magick++ images and the kit's Picture, in both directions. Reading settles
 * first whether alpha counts, then tries to keep the palette and falls back to 24-bit pixels,
 * which become 8-bit grey when nothing in them is coloured or translucent. Writing builds an
 * indexed, true-colour or grey image of depth 8 from a Picture; the grey one relies on a palette
 * that passes hasGreyPalette. Pixels pass through GraphicsMagick's cache a row at a time, so a row
 * is used up before the next is requested.
 */
#include "magickpicture.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "kit/kiterror.h"
#include "kit/limits.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kMaxPaletteEntries = 256;
// 64 bits wide for the products below: with 16-bit quanta, overWhite reaches about 65535 * 65535 *
// 255, far beyond 32 bits.
constexpr std::uint64_t kQuantumMax = MaxRGB;
// GraphicsMagick stores opacity the other way round from alpha: 0 covers fully, MaxRGB not at all.
constexpr MagickLib::Quantum kOpaque = 0;
constexpr MagickLib::Quantum kTransparent = MaxRGB;

MagickLib::Quantum toQuantum(std::uint8_t value)
{
    // With 16-bit quanta the factor is 65535 / 255 = 257, so 255 maps exactly to 65535 and toByte
    // gives back the same byte.
    return MagickLib::Quantum(value * (MaxRGB / 255u));
}

std::uint8_t toByte(std::uint64_t quantum)
{
    // Adding half the divisor rounds to nearest: with 16-bit quanta, 1000 gives 4, where plain
    // division would give 3.
    return std::uint8_t((quantum * 255u + kQuantumMax / 2) / kQuantumMax);
}

// The colour over white, for a coverage from 0 (transparent) to kQuantumMax (opaque).
std::uint8_t overWhite(std::uint64_t quantum, std::uint64_t alpha)
{
    const std::uint64_t scale = kQuantumMax * kQuantumMax;
    // Both terms keep the factor kQuantumMax, so the single division below rounds once. Coverage 0
    // gives 255 whatever the colour.
    const std::uint64_t mixed = quantum * alpha + kQuantumMax * (kQuantumMax - alpha);
    return std::uint8_t((mixed * 255u + scale / 2) / scale);
}

Rgb colourOf(const MagickLib::PixelPacket &pixel)
{
    return {toByte(pixel.red), toByte(pixel.green), toByte(pixel.blue)};
}

Rgb colourOverWhite(const MagickLib::PixelPacket &pixel, std::uint64_t opacity)
{
    const std::uint64_t alpha = kQuantumMax - opacity;
    return {overWhite(pixel.red, alpha), overWhite(pixel.green, alpha), overWhite(pixel.blue, alpha)};
}

const MagickLib::PixelPacket *rowOf(const Magick::Image &image, unsigned long y)
{
    // The pointer holds only until the next request for pixels of this image.
    const MagickLib::PixelPacket *pixels = image.getConstPixels(0, int(y), unsigned(image.columns()), 1);
    if (!pixels)
        throw KitError(KitErrorCode::CorruptData, "pixels unreadable");
    return pixels;
}

bool allTransparent(const Magick::Image &image)
{
    for (unsigned long y = 0; y < image.rows(); ++y) {
        const MagickLib::PixelPacket *pixels = rowOf(image, y);
        for (unsigned long x = 0; x < image.columns(); ++x)
            if (pixels[x].opacity != kTransparent)
                return false;
    }
    return true;
}

// Expects red, green and blue equal in every pixel, so red alone is kept. Entry i of the ramp is
// grey level i, which lets the byte serve as the index unchanged.
Picture greyFromTrueColour(const Picture &colour)
{
    Picture grey;
    grey.width = colour.width;
    grey.height = colour.height;
    grey.bitsPerPixel = 8;
    grey.palette.resize(kMaxPaletteEntries);
    for (std::size_t i = 0; i < kMaxPaletteEntries; ++i)
        grey.palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    grey.pixels.resize(colour.pixelCount());
    for (std::size_t i = 0; i < grey.pixels.size(); ++i)
        grey.pixels[i] = colour.pixels[3 * i];
    return grey;
}

// Nothing when the alpha of some palette entry differs from pixel to pixel, so the entries
// cannot be composited one by one.
std::optional<Picture> palettePicture(const Magick::Image &image, bool useAlpha)
{
    const MagickLib::Image *raw = image.constImage();
    const std::size_t entries = raw->colors;
    Picture picture;
    picture.width = int(image.columns());
    picture.height = int(image.rows());
    picture.bitsPerPixel = bitsForPaletteSize(entries);
    picture.palette.resize(entries);
    // Colours are taken as opaque for now; the last loop replaces those that turn out translucent.
    for (std::size_t i = 0; i < entries; ++i)
        picture.palette[i] = colourOf(raw->colormap[i]);
    // One byte a pixel, whatever bitsPerPixel says.
    picture.pixels.resize(picture.pixelCount());

    // The opacity found for each entry, -1 until a pixel uses it. Without alpha the vector is
    // empty and the last loop does nothing.
    std::vector<long> opacityOf(useAlpha ? entries : 0, -1);
    for (int y = 0; y < picture.height; ++y) {
        const MagickLib::PixelPacket *pixels = rowOf(image, unsigned(y));
        // These indexes belong to the region read last, so rowOf must have fetched this row first.
        const MagickLib::IndexPacket *indexes = image.getConstIndexes();
        if (!indexes)
            throw KitError(KitErrorCode::CorruptData, "colour indexes unreadable");
        std::uint8_t *out = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t index = indexes[x];
            // Checked before the index is narrowed to a byte or used to reach opacityOf.
            if (index >= entries)
                throw KitError(KitErrorCode::CorruptData, "colour index outside the palette");
            out[x] = std::uint8_t(index);
            if (useAlpha) {
                long &opacity = opacityOf[index];
                // The first pixel of an entry sets its opacity and later ones must agree: entry 3
                // seen at 0 and then at kTransparent has no single colour over white.
                if (opacity < 0)
                    opacity = pixels[x].opacity;
                else if (opacity != long(pixels[x].opacity))
                    return std::nullopt;
            }
        }
    }
    // Entries still at -1 are unused and those at 0 opaque; both keep their plain colour.
    for (std::size_t i = 0; i < opacityOf.size(); ++i)
        if (opacityOf[i] > 0)
            picture.palette[i] = colourOverWhite(raw->colormap[i], std::uint64_t(opacityOf[i]));
    return picture;
}

Picture directPicture(const Magick::Image &image, bool useAlpha)
{
    Picture picture;
    picture.width = int(image.columns());
    picture.height = int(image.rows());
    picture.bitsPerPixel = 24;
    picture.pixels.resize(picture.pixelCount() * 3);
    bool grey = true;
    bool translucent = false;
    for (int y = 0; y < picture.height; ++y) {
        const MagickLib::PixelPacket *pixels = rowOf(image, unsigned(y));
        std::uint8_t *out = picture.row(y);
        for (int x = 0; x < picture.width; ++x, out += 3) {
            const MagickLib::PixelPacket &pixel = pixels[x];
            const bool covered = !useAlpha || pixel.opacity == kOpaque;
            const Rgb colour = covered ? colourOf(pixel) : colourOverWhite(pixel, pixel.opacity);
            translucent = translucent || !covered;
            // Judged on the bytes written, after rounding and compositing, not on the quanta.
            grey = grey && colour.r == colour.g && colour.g == colour.b;
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
        }
    }
    // One translucent pixel keeps the picture 24-bit, even if every composited colour is grey.
    if (grey && !translucent)
        return greyFromTrueColour(picture);
    return picture;
}

// Three bytes a pixel in RGB order, without row padding. Palette indexes must lie inside the
// palette.
std::vector<std::uint8_t> rgbBytes(const Picture &picture)
{
    if (!picture.hasPalette())
        return {picture.pixels.begin(), picture.pixels.end()};
    std::vector<std::uint8_t> rgb(picture.pixelCount() * 3);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        const Rgb colour = picture.palette[picture.pixels[i]];
        rgb[3 * i] = colour.r;
        rgb[3 * i + 1] = colour.g;
        rgb[3 * i + 2] = colour.b;
    }
    return rgb;
}

} // namespace

Picture pictureFromImage(const Magick::Image &image, AlphaRule alphaRule)
{
    // Comes first because the conversions cast the sides to int and size their buffers from them.
    checkPictureSize(std::int64_t(image.columns()), std::int64_t(image.rows()));
    const MagickLib::Image *raw = image.constImage();
    // The scan of all pixels runs only when there is an alpha channel and the rule asks for it.
    // With alpha in use, a wholly transparent image would come out plain white.
    const bool useAlpha = image.matte() && !(alphaRule.ignoreIfAllTransparent && allTransparent(image));
    // More than 256 entries would not fit byte indexes, so such images take the direct route.
    if (raw->storage_class == MagickLib::PseudoClass && raw->colormap && raw->colors > 0 &&
        raw->colors <= kMaxPaletteEntries) {
        if (std::optional<Picture> picture = palettePicture(image, useAlpha))
            return std::move(*picture);
    }
    return directPicture(image, useAlpha);
}

Magick::Image paletteImage(const Picture &picture)
{
    Magick::Image image(Magick::Geometry(unsigned(picture.width), unsigned(picture.height)),
                        Magick::Color(0, 0, 0));
    // Gives this image sole hold of its data before the raw structure is changed.
    image.modifyImage();
    MagickLib::Image *raw = image.image();
    // Also turns the image into an indexed one; the entries must be filled before the rows below
    // copy their colours.
    if (!MagickLib::AllocateImageColormap(raw, picture.palette.size()))
        throw KitError(KitErrorCode::OutOfMemory);
    for (std::size_t i = 0; i < picture.palette.size(); ++i) {
        const Rgb colour = picture.palette[i];
        raw->colormap[i].red = toQuantum(colour.r);
        raw->colormap[i].green = toQuantum(colour.g);
        raw->colormap[i].blue = toQuantum(colour.b);
        raw->colormap[i].opacity = kOpaque;
    }
    for (int y = 0; y < picture.height; ++y) {
        // Colour and index are both set for every pixel, so the two agree.
        MagickLib::PixelPacket *pixels = image.setPixels(0, y, unsigned(picture.width), 1);
        MagickLib::IndexPacket *indexes = image.getIndexes();
        if (!pixels || !indexes)
            throw KitError(KitErrorCode::OutOfMemory);
        const std::uint8_t *in = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
            indexes[x] = in[x];
            pixels[x] = raw->colormap[in[x]];
        }
        // Writes the row back to the image; without it the changes could be lost when the next row
        // is requested.
        image.syncPixels();
    }
    image.depth(8);
    return image;
}

Magick::Image trueColourImage(const Picture &picture)
{
    const std::vector<std::uint8_t> rgb = rgbBytes(picture);
    // The constructor copies the pixels, so the local buffer may go when the function returns.
    Magick::Image image(unsigned(picture.width), unsigned(picture.height), "RGB", Magick::CharPixel,
                        rgb.data());
    image.depth(8);
    return image;
}

// Maps each index to its entry's red, so the palette may hold greys in any order: with entries 255
// and 0, index 0 becomes 255.
Magick::Image greyImage(const Picture &picture)
{
    std::vector<std::uint8_t> grey(picture.pixelCount());
    std::transform(picture.pixels.begin(), picture.pixels.end(), grey.begin(),
                   [&](std::uint8_t index) { return picture.palette[index].r; });
    Magick::Image image(unsigned(picture.width), unsigned(picture.height), "I", Magick::CharPixel,
                        grey.data());
    image.type(Magick::GrayscaleType);
    image.depth(8);
    return image;
}

bool hasGreyPalette(const Picture &picture)
{
    // hasPalette is needed because all_of is true of an empty range.
    return picture.hasPalette() && std::all_of(picture.palette.begin(), picture.palette.end(),
                                               [](const Rgb &c) { return c.r == c.g && c.g == c.b; });
}

} // namespace orvell::kit
