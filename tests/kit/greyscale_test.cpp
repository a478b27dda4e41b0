/*
 * Checks the conversion to grey for true-colour and palettised input, which must both give 8-bit
 * pictures with the same grey palette. The same four colours go through both, with expected values
 * written out by hand.
 */
#include "kit/greyscale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvell::kit {
namespace {

// Rec. 601 luma, the weights the kit documents: 0.299 red, 0.587 green, 0.114 blue, rounded.
int luma(Rgb c)
{
    return int(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
}

TEST(Greyscale, PrimariesAndMidGreyGetTheirLumaInBothBranches)
{
    const Palette colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
    // For example, green gives 0.587 * 255 = 149.685, rounded to 150; the weights add up to 1, so
    // grey 128 stays 128.
    const int expected[] = {76, 150, 29, 128};
    Picture trueColour = makeTrueColour(int(colours.size()), 1, {});
    Picture palettised = makePalettised(int(colours.size()), 1, colours);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(luma(colours[i]), expected[i]);
        trueColour.pixels[3 * i] = colours[i].r;
        trueColour.pixels[3 * i + 1] = colours[i].g;
        trueColour.pixels[3 * i + 2] = colours[i].b;
        // Indices run 3, 2, 1, 0, so pixel 0 shows the grey entry and must become 128. Indices
        // copied through unconverted would fail.
        palettised.pixels[i] = std::uint8_t(colours.size() - 1 - i); // not the identity
    }
    const Picture fromTrueColour = toGreyscale(trueColour);
    const Picture fromPalette = toGreyscale(palettised);
    for (const Picture *grey : {&fromTrueColour, &fromPalette}) {
        ASSERT_EQ(grey->bitsPerPixel, 8);
        EXPECT_EQ(grey->palette, greyPalette());
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromTrueColour.pixels[i], expected[i]);
        EXPECT_EQ(fromPalette.pixels[i], expected[colours.size() - 1 - i]);
    }
}

} // namespace
} // namespace orvell::kit
