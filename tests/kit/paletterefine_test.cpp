/*
 * Checks the refinement of a palette along the path a picture takes: a colour histogram, a seed
 * from wuPalette, passes over the histogram in refinePalette, then a pass over the pixels in
 * refinePaletteOnPixels. Results are judged by the error of the picture redrawn with the palette,
 * or against exact means worked out by plain scan. Entries must keep their number and positions,
 * and the thread count must not change the outcome.
 */
#include "kit/paletterefine.h"

#include "colourtestpictures.h"
#include "kit/nearestcolour.h"
#include "kit/wuquantiser.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orvell::kit {
namespace {

// The picture shown with each pixel as its nearest entry, found by plain scan.
Picture shownWith(const Picture &picture, const Palette &palette)
{
    // The copy supplies the size and format, and each pixel is then overwritten. It takes pixels
    // as three bytes each and needs a palette with at least one entry.
    Picture shown = picture;
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
        const Rgb c = palette[test::bruteNearest(
            palette, {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]})];
        shown.pixels[i] = c.r;
        shown.pixels[i + 1] = c.g;
        shown.pixels[i + 2] = c.b;
    }
    return shown;
}

TEST(PaletteRefine, RaisesThePsnrOfWusPalette)
{
    for (const int colours : {16, 64, 236}) {
        SCOPED_TRACE(colours);
        const Picture picture = test::photoLike(160, 100, std::uint32_t(colours));
        const ColourHistogram histogram = buildColourHistogram(picture, 6);
        const Palette seed = wuPalette(histogram, colours);
        const Palette refined = refinePalette(histogram, seed);
        ASSERT_EQ(refined.size(), seed.size());
        const double before = test::psnr(picture, shownWith(picture, seed));
        const double after = test::psnr(picture, shownWith(picture, refined));
        // The margin asks for a real gain: 0.1 dB means a squared error about 2 % lower.
        EXPECT_GT(after, before + 0.1) << before << " dB to " << after << " dB";
    }
}

TEST(PaletteRefine, PassOverThePixelsLowersTheErrorOfTheHistogramPasses)
{
    for (const int colours : {16, 236}) {
        SCOPED_TRACE(colours);
        const Picture picture = test::photoLike(200, 180, std::uint32_t(colours));
        const ColourHistogram histogram = buildColourHistogram(picture, 6);
        const Palette refined = refinePalette(histogram, wuPalette(histogram, colours));
        const Palette onPixels = refinePaletteOnPixels(picture, refined);
        ASSERT_EQ(onPixels.size(), refined.size());
        // The comparison is strict, so a pass that handed back its input unchanged would fail.
        EXPECT_LT(test::squaredError(picture, shownWith(picture, onPixels)),
                  test::squaredError(picture, shownWith(picture, refined)));
    }
}

// Each entry at the mean of the pixels it is nearest, rounded half up; an unchosen one where it was.
Palette meansOfNearestPixels(const Picture &picture, Palette palette)
{
    // Each slot holds the sums of red, green and blue, then the number of pixels.
    std::vector<std::array<std::int64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
        const std::uint8_t *p = picture.pixels.data() + i;
        // The palette stays untouched until all pixels are assigned. Moving entries during this
        // loop would change which entry later pixels are nearest to.
        std::array<std::int64_t, 4> &sum = sums[test::bruteNearest(palette, {p[0], p[1], p[2]})];
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += p[c];
        ++sum[3];
    }
    for (std::size_t e = 0; e < palette.size(); ++e) {
        const std::array<std::int64_t, 4> &sum = sums[e];
        // Rounds half up in whole numbers: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3. With
        // no pixels it would divide by zero, so it is called only when sum[3] is above 0.
        const auto mean = [&](std::size_t c) { return std::uint8_t((2 * sum[c] + sum[3]) / (2 * sum[3])); };
        if (sum[3] > 0)
            palette[e] = Rgb{mean(0), mean(1), mean(2)};
    }
    return palette;
}

TEST(PaletteRefine, PassOverThePixelsMovesEachEntryToTheMeanOfItsPixels)
{
    std::vector<test::PaletteCase> cases = test::fewEntryCases();
    const Picture photo = test::photoLike(200, 180, 4);
    const ColourHistogram histogram = buildColourHistogram(photo, 6);
    cases.push_back({"refined 236", photo, refinePalette(histogram, wuPalette(histogram, 236))});
    cases.push_back({"small picture", test::photoLike(40, 30, 2), test::spreadPalette(16)});
    for (const test::PaletteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Palette expected = meansOfNearestPixels(c.picture, c.palette);
        // Two ways of calling the pass, with a histogram of the same picture and without one, have
        // to give the same palette as the scan. The histogram may therefore speed the work but not
        // alter the result.
        EXPECT_EQ(refinePaletteOnPixels(c.picture, c.palette, buildColourHistogram(c.picture, 6), 3),
                  expected);
        EXPECT_EQ(refinePaletteOnPixels(c.picture, c.palette, 2), expected);
    }
}

TEST(PaletteRefine, PassOverThePixelsLeavesAnUnchosenEntryAndAnEmptyPicture)
{
    const Picture picture = makeTrueColour(4, 4, {10, 20, 30});
    const Palette palette{{0, 0, 0}, {255, 255, 255}};
    // All 16 pixels are nearer to black, at a squared distance of 1400, so entry 0 moves onto
    // their colour and white, chosen by none, stays.
    EXPECT_EQ(refinePaletteOnPixels(picture, palette), (Palette{{10, 20, 30}, {255, 255, 255}}));
    // With no pixels no entry is chosen, so the palette comes back as it was.
    EXPECT_EQ(refinePaletteOnPixels(makeTrueColour(0, 0, {}), palette), palette);
}

TEST(PaletteRefine, SameResultWhateverTheThreadCount)
{
    // Large enough (48 000 pixels) for both kinds of pass to share their work.
    const Picture picture = test::photoLike(240, 200, 5);
    const ColourHistogram histogram = buildColourHistogram(picture, 6);
    const Palette seed = wuPalette(histogram, 236);
    const Palette one = refinePalette(histogram, seed, 3, 1);
    const Palette oneOnPixels = refinePaletteOnPixels(picture, one, 1);
    for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(refinePalette(histogram, seed, 3, threads), one);
        // Starts from the one-thread palette each time, so a difference in the histogram passes
        // cannot show up here as a fault of the pixel pass.
        EXPECT_EQ(refinePaletteOnPixels(picture, one, threads), oneOnPixels);
    }
}

TEST(PaletteRefine, CellsOfTheHistogramAreThoseThePixelsFill)
{
    // The nearest-colour cells of each pixel, found by plain scan.
    const Picture picture = test::photoLike(300, 200, 3);
    std::vector<bool> filled(NearestColour::kGridCells, false);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3)
        filled[NearestColour::cellOf({picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]})] =
            true;
    std::vector<std::uint32_t> expected;
    // Walking the cells by number makes the expected list ascending and free of repeats, and
    // nearestColourCells has to match that order too.
    for (std::uint32_t cell = 0; cell < NearestColour::kGridCells; ++cell)
        if (filled[cell])
            expected.push_back(cell);
    // The coarser histogram has to lead to the same cells as the finer one.
    for (const int bits : {5, 6}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(nearestColourCells(buildColourHistogram(picture, bits)), expected);
    }
}

TEST(PaletteRefine, PoorSeedMovesToClusterMeans)
{
    // Two flat clusters, seeded at black and white: one pass puts each entry on its cluster.
    Picture picture = makeTrueColour(20, 10, {30, 40, 50});
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) {
            picture.row(y)[x * 3] = 200;
            picture.row(y)[x * 3 + 1] = 190;
            picture.row(y)[x * 3 + 2] = 180;
        }
    const Palette refined = refinePalette(buildColourHistogram(picture, 5), {{0, 0, 0}, {255, 255, 255}});
    // The colours return exactly although a five-bit cell spans eight levels (30 lies in 24 to
    // 31), so the means must rest on the pixels' true colours and not on cell corners.
    EXPECT_EQ(refined, (Palette{{30, 40, 50}, {200, 190, 180}}));
}

TEST(PaletteRefine, EntryNoPixelChoosesStaysWhereItIs)
{
    // A grey ramp: no pixel is anywhere near pure red or green.
    Picture picture = makeTrueColour(64, 4, {});
    // Each row holds the greys 100 to 163 once, all far nearer to the seed's greys than to the two
    // added colours.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(100 + (i / 3) % 64);
    const ColourHistogram histogram = buildColourHistogram(picture, 6);
    Palette seed = wuPalette(histogram, 4);
    // Red goes in at index 1 and green at the end, so the checks below also catch entries being
    // dropped or reordered. The insertion needs a seed of at least one entry.
    seed.insert(seed.begin() + 1, Rgb{255, 0, 0});
    seed.push_back(Rgb{0, 255, 0});
    const Palette refined = refinePalette(histogram, seed);
    ASSERT_EQ(refined.size(), seed.size());
    EXPECT_EQ(refined[1], (Rgb{255, 0, 0}));
    EXPECT_EQ(refined.back(), (Rgb{0, 255, 0}));
}

} // namespace
} // namespace orvell::kit
