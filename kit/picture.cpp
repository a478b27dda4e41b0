#include "picture.h"

namespace orvell::kit {

Picture makeTrueColour(int width, int height, Rgb fill)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 24;
    picture.pixels.resize(picture.pixelCount() * 3);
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
    picture.bitsPerPixel = bitsForPaletteSize(palette.size());
    picture.palette = std::move(palette);
    picture.pixels.assign(picture.pixelCount(), 0);
    return picture;
}

bool allPixelsGrey(const Picture &picture)
{
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3)
        if (picture.pixels[i] != picture.pixels[i + 1] || picture.pixels[i + 1] != picture.pixels[i + 2])
            return false;
    return true;
}

} // namespace orvell::kit
