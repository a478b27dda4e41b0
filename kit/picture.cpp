/*
 * Makes blank pictures and gets their memory ready, on several threads when it is large.
 * makeTrueColour and makePalettised set the size first, as pixelCount depends on it, then call
 * resizeMapped, where reserveMapped touches the fresh pages before the resize zeroes the bytes.
 */
#include "picture.h"

#include "kit/parallel.h"

namespace orvell::kit {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = std::size_t(2) << 20;

} // namespace

void reserveMapped(PixelBytes &bytes, std::size_t capacity)
{
    bytes.reserve(capacity);
    // The room past the bytes is the allocator's fresh block: a write to each page maps it.
    std::uint8_t *const room = bytes.data() + bytes.size();
    // Only whole pages' worth is counted: 10000 spare bytes give 2 writes, at 0 and 4096, and the
    // tail is left for its first use.
    const std::size_t pages = (bytes.capacity() - bytes.size()) / kPage;
    forEachSlice(pages, partsFor(pages, kLargePage / kPage, defaultThreadCount()),
                 [room](std::size_t begin, std::size_t end, int) {
                     for (std::size_t page = begin; page < end; ++page)
                         room[page * kPage] = 0;
                 });
}

void resizeMapped(PixelBytes &bytes, std::size_t size)
{
    // With the capacity already there the resize does not reallocate, which would throw the mapped
    // pages away.
    reserveMapped(bytes, size);
    bytes.resize(size);
}

Picture makeTrueColour(int width, int height, Rgb fill)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 24;
    resizeMapped(picture.pixels, picture.pixelCount() * 3);
    if (fill == Rgb{}) // black already, as decoders that fill every pixel ask for it
        return picture;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
        picture.pixels[i] = fill.r;
        picture.pixels[i + 1] = fill.g;
        picture.pixels[i + 2] = fill.b;
    }
    return picture;
}

Picture makePalettised(int width, int height, Palette palette)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The size is read before the palette is moved from; 17 entries give 8 bits.
    picture.bitsPerPixel = bitsForPaletteSize(palette.size());
    picture.palette = std::move(palette);
    resizeMapped(picture.pixels, picture.pixelCount());
    return picture;
}

// A picture without pixels counts as grey.
bool allPixelsGrey(const Picture &picture)
{
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3)
        if (picture.pixels[i] != picture.pixels[i + 1] || picture.pixels[i + 1] != picture.pixels[i + 2])
            return false;
    return true;
}

} // namespace orvell::kit
