/*
 * Converts small Magick images built in memory with pictureFromImage and checks the form and the
 * values of the resulting Picture. Transparent areas are blended onto white unless the option to
 * ignore alpha applies, and the result is true colour, an 8-bit grey ramp or a palette picture.
 * paletteImage makes the opposite trip for the palette cases. SetUp calls ensureMagick before each
 * test, ahead of the first image.
 */
#include "kit/magickpicture.h"

#include <gtest/gtest.h>

#include "kit/magickruntime.h"

namespace orvell::kit {
namespace {

class MagickPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ensureMagick(); }

    static Magick::Image rgbaImage(unsigned width, unsigned height, const std::vector<std::uint8_t> &rgba)
    {
        return Magick::Image(width, height, "RGBA", Magick::CharPixel, rgba.data());
    }

    // Adds an alpha channel and keeps the colour map, which Magick++'s matte(true) drops.
    static void addMatte(Magick::Image &image)
    {
        // Magick++ images share their data by reference count; modifyImage gives this one its own
        // before the raw structure is written to.
        image.modifyImage();
        image.image()->matte = 1;
    }

    // Gives the pixels of one palette index an opacity, as a GIF's transparent index has.
    static void setOpacityOfIndex(Magick::Image &image, unsigned index, MagickLib::Quantum opacity)
    {
        addMatte(image);
        for (unsigned y = 0; y < image.rows(); ++y) {
            // setPixels selects the row, getIndexes returns the palette indexes of that selection,
            // and syncPixels writes the row back, so the order is fixed.
            MagickLib::PixelPacket *pixels = image.setPixels(0, int(y), image.columns(), 1);
            const MagickLib::IndexPacket *indexes = image.getIndexes();
            ASSERT_NE(indexes, nullptr);
            // Opacity runs against alpha: 0 is opaque and MaxRGB is transparent.
            for (unsigned x = 0; x < image.columns(); ++x)
                pixels[x].opacity = indexes[x] == index ? opacity : 0;
            image.syncPixels();
        }
    }
};

TEST_F(MagickPictureTest, AlphaIsCompositedOntoWhite)
{
    const Picture picture = pictureFromImage(rgbaImage(3, 1, {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 128}));
    ASSERT_EQ(picture.bitsPerPixel, 24);
    EXPECT_EQ(picture.colourAt(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(picture.colourAt(1, 0), (Rgb{255, 255, 255}));
    // Black at alpha 128 over white gives 255 - 128 = 127; the tolerance of 1 leaves room for
    // rounding.
    const Rgb half = picture.colourAt(2, 0);
    EXPECT_NEAR(half.r, 127, 1);
    EXPECT_EQ(half.r, half.g);
    EXPECT_EQ(half.g, half.b);
}

TEST_F(MagickPictureTest, AlphaZeroEverywhereCanBeIgnored)
{
    const Magick::Image image = rgbaImage(2, 1, {10, 20, 30, 0, 40, 50, 60, 0});
    EXPECT_EQ(pictureFromImage(image).colourAt(0, 0), (Rgb{255, 255, 255}));
    const Picture ignored = pictureFromImage(image, {.ignoreIfAllTransparent = true});
    EXPECT_EQ(ignored.colourAt(0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(ignored.colourAt(1, 0), (Rgb{40, 50, 60}));
}

TEST_F(MagickPictureTest, OpaqueGreyBecomesEightBitGreyRamp)
{
    const std::vector<std::uint8_t> rgb = {0, 0, 0, 90, 90, 90, 255, 255, 255, 17, 17, 17};
    const Picture picture = pictureFromImage(Magick::Image(2, 2, "RGB", Magick::CharPixel, rgb.data()));
    ASSERT_EQ(picture.bitsPerPixel, 8);
    // Four grey levels are in use, yet the ramp has 256 entries, so a pixel byte equals its grey
    // level.
    ASSERT_EQ(picture.palette.size(), 256u);
    EXPECT_EQ(picture.palette[90], (Rgb{90, 90, 90}));
    EXPECT_EQ(picture.pixels, (PixelBytes{0, 90, 255, 17}));
}

TEST_F(MagickPictureTest, PaletteImageRoundTripsExactly)
{
    Picture picture = makePalettised(4, 3, {{1, 2, 3}, {250, 0, 7}, {9, 9, 9}, {0, 0, 0}, {255, 255, 254}});
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i % 3); // entries 3 and 4 unused
    const Magick::Image image = paletteImage(picture);
    EXPECT_EQ(image.classType(), Magick::PseudoClass);
    const Picture back = pictureFromImage(image);
    // Five entries fit four bits, though the pixels still take a byte each.
    EXPECT_EQ(back.bitsPerPixel, 4);
    EXPECT_EQ(back.palette, picture.palette);
    EXPECT_EQ(back.pixels, picture.pixels);
}

TEST_F(MagickPictureTest, TransparentIndexTurnsWhiteAndKeepsThePalette)
{
    Picture picture = makePalettised(3, 2, {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}});
    picture.pixels = {0, 1, 2, 2, 1, 0};
    Magick::Image image = paletteImage(picture);
    setOpacityOfIndex(image, 1, MaxRGB);
    const Picture back = pictureFromImage(image);
    ASSERT_EQ(back.bitsPerPixel, 4);
    // Index 1 is transparent wherever it occurs, so its entry can turn white and the pixels keep
    // their indexes.
    EXPECT_EQ(back.palette, (Palette{{200, 0, 0}, {255, 255, 255}, {0, 0, 200}}));
    EXPECT_EQ(back.pixels, picture.pixels);
}

TEST_F(MagickPictureTest, EntryWithMixedAlphaFallsBackToTrueColour)
{
    Picture picture = makePalettised(2, 1, {{200, 0, 0}, {0, 200, 0}});
    // Both pixels use entry 0, one opaque and one transparent. A single entry cannot be red and
    // white at once, hence true colour.
    picture.pixels = {0, 0};
    Magick::Image image = paletteImage(picture);
    addMatte(image);
    MagickLib::PixelPacket *pixels = image.setPixels(0, 0, 2, 1);
    pixels[0].opacity = 0;
    pixels[1].opacity = MaxRGB;
    image.syncPixels();
    const Picture back = pictureFromImage(image);
    ASSERT_EQ(back.bitsPerPixel, 24);
    EXPECT_EQ(back.colourAt(0, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(back.colourAt(1, 0), (Rgb{255, 255, 255}));
}

TEST_F(MagickPictureTest, SixteenBitSamplesAreRoundedToEightBits)
{
    // A sample is divided by 257 and rounded: 32896 gives exactly 128, 128 gives 0.498 and so 0,
    // 129 gives 0.502 and so 1, 65278 gives exactly 254. Taking the high byte instead would turn
    // 129 into 0.
    const std::vector<std::uint16_t> rgb = {65535, 32896, 0, 128, 129, 65278};
    const Picture picture = pictureFromImage(Magick::Image(2, 1, "RGB", Magick::ShortPixel, rgb.data()));
    ASSERT_EQ(picture.bitsPerPixel, 24);
    EXPECT_EQ(picture.colourAt(0, 0), (Rgb{255, 128, 0}));
    EXPECT_EQ(picture.colourAt(1, 0), (Rgb{0, 1, 254}));
}

} // namespace
} // namespace orvell::kit
