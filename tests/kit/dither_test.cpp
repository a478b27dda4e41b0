#include "kit/dither.h"

#include "colourtestpictures.h"
#include "kit/codec.h"
#include "kit/crop.h"
#include "kit/kiterror.h"
#include "kit/nearestcolour.h"
#include "kit/remap.h"
#include "kit/wuquantiser.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace orvell::kit {
namespace {

// Squared error between the 5×5 box blurs of two pictures, over the pixels the box fits: what
// the eye sees from a distance, where dithering should beat plain mapping.
double blurredError(const Picture &a, const Picture &b)
{
    constexpr int kRadius = 2;
    double sum = 0;
    for (int y = kRadius; y < a.height - kRadius; ++y)
        for (int x = kRadius; x < a.width - kRadius; ++x) {
            double d[3] = {0, 0, 0};
            for (int dy = -kRadius; dy <= kRadius; ++dy)
                for (int dx = -kRadius; dx <= kRadius; ++dx) {
                    const Rgb p = a.colourAt(x + dx, y + dy), q = b.colourAt(x + dx, y + dy);
                    d[0] += p.r - q.r;
                    d[1] += p.g - q.g;
                    d[2] += p.b - q.b;
                }
            for (const double v : d)
                sum += v * v;
        }
    return sum;
}

Picture ramp(int width, int height, Rgb from, Rgb to)
{
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = double(x) / (width - 1);
            std::uint8_t *p = picture.row(y) + x * 3;
            p[0] = std::uint8_t(std::lround(from.r + t * (to.r - from.r)));
            p[1] = std::uint8_t(std::lround(from.g + t * (to.g - from.g)));
            p[2] = std::uint8_t(std::lround(from.b + t * (to.b - from.b)));
        }
    return picture;
}

// A palette of levels^3 entries, every channel on `levels` evenly spaced values from low to high.
Palette cube(int levels, int low, int high)
{
    Palette palette;
    for (int r = 0; r < levels; ++r)
        for (int g = 0; g < levels; ++g)
            for (int b = 0; b < levels; ++b) {
                const auto at = [&](int i) { return std::uint8_t(low + i * (high - low) / (levels - 1)); };
                palette.push_back(Rgb{at(r), at(g), at(b)});
            }
    return palette;
}

// Floyd–Steinberg as published: each pixel's error goes 7/16 to the right, 3/16 below left,
// 5/16 below and 1/16 below right, rows left to right, what falls off the picture dropped. As the
// kit documents, the error a pixel passes on is clamped a channel to `limit`, and a pixel shows
// the nearest entry (lowest index on a tie) to its colour plus what reached it, rounded.
std::vector<std::uint8_t> publishedFloydSteinberg(const Picture &picture, const Palette &palette, int limit)
{
    const int w = picture.width, h = picture.height;
    std::vector<int> sixteenths(std::size_t(w * h * 3), 0);
    std::vector<std::uint8_t> indices(std::size_t(w * h));
    const auto pass = [&](int x, int y, int c, int error, int weight) {
        if (x >= 0 && x < w && y < h)
            sixteenths[std::size_t((y * w + x) * 3 + c)] += weight * error;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int wanted[3];
            for (int c = 0; c < 3; ++c) {
                const int reached =
                    int(std::floor((sixteenths[std::size_t((y * w + x) * 3 + c)] + 8) / 16.0));
                wanted[c] = std::clamp(picture.row(y)[x * 3 + c] + reached, 0, 255);
            }
            std::size_t best = 0;
            long bestDistance = LONG_MAX;
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const long dr = wanted[0] - palette[i].r, dg = wanted[1] - palette[i].g,
                           db = wanted[2] - palette[i].b;
                if (dr * dr + dg * dg + db * db < bestDistance) {
                    bestDistance = dr * dr + dg * dg + db * db;
                    best = i;
                }
            }
            indices[std::size_t(y * w + x)] = std::uint8_t(best);
            const int shown[3] = {palette[best].r, palette[best].g, palette[best].b};
            for (int c = 0; c < 3; ++c) {
                const int error = std::clamp(wanted[c] - shown[c], -limit, limit);
                pass(x + 1, y, c, error, 7);
                pass(x - 1, y + 1, c, error, 3);
                pass(x, y + 1, c, error, 5);
                pass(x + 1, y + 1, c, error, 1);
            }
        }
    return indices;
}

// As the kit documents, rows are diffused in bands of 64, each starting 4 rows above its first with
// nothing reaching them, those rows not kept: published Floyd–Steinberg over each band and its lead.
std::vector<std::uint8_t> bandedFloydSteinberg(const Picture &picture, const Palette &palette, int limit)
{
    constexpr int kBandRows = 64, kLeadRows = 4;
    std::vector<std::uint8_t> indices;
    for (int first = 0; first < picture.height; first += kBandRows) {
        const int lead = std::max(0, first - kLeadRows), end = std::min(picture.height, first + kBandRows);
        const Picture rows = cropPicture(picture, Rect{0, lead, picture.width, end - lead});
        const std::vector<std::uint8_t> band = publishedFloydSteinberg(rows, palette, limit);
        indices.insert(indices.end(), band.begin() + std::ptrdiff_t(first - lead) * picture.width,
                       band.end());
    }
    return indices;
}

TEST(Dither, MatchesFloydSteinbergAsPublished)
{
    struct Case {
        const char *name;
        Palette palette;
        int limit; // the larger of 32 and the median distance between neighbouring entries
    };
    const Case cases[] = {
        {"4-level cube, entries 64 apart", cube(4, 32, 224), 64},
        {"6-level cube, entries 51 apart", cube(6, 0, 255), 51},
        {"black and white", {{0, 0, 0}, {255, 255, 255}}, 255},
    };
    // The small picture fills its colour search as it goes on one thread; the large one (34 000
    // pixels, three bands) has it filled first and its bands diffused on several threads.
    const Picture pictures[] = {test::photoLike(37, 23, 4), test::photoLike(200, 170, 6)};
    for (const Case &c : cases)
        for (const Picture &picture : pictures) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << picture.width << " wide");
            const std::vector<std::uint8_t> expected = bandedFloydSteinberg(picture, c.palette, c.limit);
            for (const int threads : {1, defaultThreadCount()})
                EXPECT_TRUE(std::ranges::equal(ditherToPalette(picture, c.palette, threads).pixels, expected))
                    << threads << " threads";
        }
}

TEST(Dither, SmoothGradientLooksCloserThanPlainMapping)
{
    const Palette greys{{0, 0, 0},       {36, 36, 36},    {73, 73, 73},    {109, 109, 109},
                        {146, 146, 146}, {182, 182, 182}, {219, 219, 219}, {255, 255, 255}};
    struct Case {
        const char *name;
        Picture picture;
        std::function<Picture(const Picture &)> dither, map;
    };
    const Case cases[] = {
        {"8 greys", ramp(256, 24, {0, 0, 0}, {255, 255, 255}),
         [&](const Picture &p) { return ditherToPalette(p, greys); },
         [&](const Picture &p) { return mapToPalette(p, greys); }},
        {"15-bit grid", ramp(256, 24, {40, 90, 200}, {80, 60, 230}),
         [](const Picture &p) { return ditherToFifteenBit(p); }, mapToFifteenBit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture dithered = c.dither(c.picture);
        const Picture mapped = c.map(c.picture);
        std::size_t changed = 0;
        for (int y = 0; y < c.picture.height; ++y)
            for (int x = 0; x < c.picture.width; ++x)
                changed += dithered.colourAt(x, y) == mapped.colourAt(x, y) ? 0 : 1;
        EXPECT_GT(changed, c.picture.pixelCount() / 10);
        EXPECT_LT(blurredError(c.picture, dithered), 0.5 * blurredError(c.picture, mapped));
    }
}

TEST(Dither, UsesOnlyPaletteColoursKeepsThePaletteAndRepeatsItself)
{
    const Picture picture = test::photoLike(70, 50);
    // Index 2 and the repeat at 5 should never be needed; the palette must still stay whole.
    const Palette palette{{20, 30, 40},  {200, 60, 90},   {255, 0, 255},  {120, 180, 70}, {90, 90, 200},
                          {255, 0, 255}, {230, 220, 180}, {60, 120, 160}, {150, 40, 30}};
    const Picture dithered = ditherToPalette(picture, palette);
    EXPECT_EQ(dithered.palette, palette);
    EXPECT_EQ(dithered.bitsPerPixel, 4);
    ASSERT_EQ(dithered.pixels.size(), picture.pixelCount());
    for (const std::uint8_t index : dithered.pixels)
        ASSERT_LT(index, palette.size());
    EXPECT_EQ(ditherToPalette(picture, palette).pixels, dithered.pixels);
}

TEST(Dither, SameBytesWhateverTheThreadCountAndOnEveryRun)
{
    // Large enough (48 000 pixels) that the colour search is filled by several threads first.
    const Picture picture = test::photoLike(240, 200, 3);
    const Palette palette = test::spreadPalette(236);
    const Picture one = ditherToPalette(picture, palette, 1);
    for (const int threads : {1, 2, 6, defaultThreadCount()}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(ditherToPalette(picture, palette, threads).pixels, one.pixels);
    }
}

TEST(Dither, APhotosTopRowsComeOutAsTheyDoAlone)
{
    // Errors flow only right and down, so a picture's top rows dither as those rows alone do. The
    // whole photo takes the colour search filled first for the colours its dithering can reach;
    // its top rows alone are few enough pixels for the search filled as it is asked.
    const Picture photo = decodePicture(orvell::test::testData("photos/FallenLeaf-1280x800.jpg"));
    const Picture top = cropPicture(photo, Rect{0, 0, photo.width, 25});
    ASSERT_FALSE(NearestColour::worthPrefilling(top.pixelCount()));
    for (const int entries : {2, 16, 236}) {
        SCOPED_TRACE(entries);
        const Palette palette = wuPalette(photo, entries, 5);
        const Picture whole = ditherToPalette(photo, palette);
        const Picture alone = ditherToPalette(top, palette);
        EXPECT_TRUE(std::equal(alone.pixels.begin(), alone.pixels.end(), whole.pixels.begin()));
    }
}

TEST(Dither, AKeptSearchFilledByOtherPicturesGivesTheResultOfAFreshOne)
{
    const Palette palette = test::spreadPalette(236);
    const Picture first = test::photoLike(240, 200, 5);
    const Picture second = test::photoLike(260, 190, 11);
    const Picture fresh = ditherToPalette(second, palette, 1);
    // One thread fills the search as it asks; several fill what they may reach first.
    const int many = std::max(2, defaultThreadCount());
    const int threadPairs[][2] = {{many, many}, {1, many}, {many, 1}, {1, 1}};
    for (const auto &[firstThreads, secondThreads] : threadPairs) {
        SCOPED_TRACE(testing::Message() << firstThreads << " then " << secondThreads << " threads");
        PaletteSearch kept;
        (void)ditherToPalette(first, palette, kept, firstThreads);
        EXPECT_EQ(ditherToPalette(second, palette, kept, secondThreads).pixels, fresh.pixels);
    }
}

TEST(Dither, EachPaletteGivesItsOwnResultWhenPalettesAlternate)
{
    // Large enough (48 000 pixels) for the filled search, which a run keeps for its next picture.
    const Picture picture = test::photoLike(240, 200, 5);
    const Palette first = test::spreadPalette(236);
    Palette second = first;
    second.resize(16);
    const Picture firstAlone = ditherToPalette(picture, first, 1);
    const Picture secondAlone = ditherToPalette(picture, second, 1);
    EXPECT_NE(firstAlone.pixels, secondAlone.pixels);
    PaletteSearch kept;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(ditherToPalette(picture, second, kept).pixels, secondAlone.pixels);
        EXPECT_EQ(ditherToPalette(picture, first, kept).pixels, firstAlone.pixels);
    }
}

TEST(Dither, PictureInPaletteColoursComesThroughUnchanged)
{
    const Palette palette{{0, 0, 0}, {255, 255, 255}, {12, 200, 99}, {13, 200, 99}};
    Picture picture = makeTrueColour(31, 9, {});
    test::TestRandom random(5);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        const Rgb c = palette[std::size_t(random.below(4))];
        picture.pixels[3 * i] = c.r;
        picture.pixels[3 * i + 1] = c.g;
        picture.pixels[3 * i + 2] = c.b;
    }
    EXPECT_EQ(test::squaredError(picture, ditherToPalette(picture, palette)), 0.0);
}

// A clamp on the diffused error tuned for a photo's dense palette once turned mid-greys on a
// black-and-white palette all black: the error needed to reach white was cut off.
TEST(Dither, BlackAndWhiteKeepsTheMeanOfMidGreys)
{
    const Palette blackAndWhite{{0, 0, 0}, {255, 255, 255}};
    for (const int grey : {32, 64, 128, 200}) {
        SCOPED_TRACE(grey);
        const Picture dithered = ditherToPalette(
            makeTrueColour(64, 64, {std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)}),
            blackAndWhite);
        double white = 0;
        for (const std::uint8_t index : dithered.pixels)
            white += index;
        EXPECT_NEAR(white / double(dithered.pixelCount()), grey / 255.0, 0.02);
    }
}

TEST(Dither, FifteenBitChannelsStayOnTheGrid)
{
    const Picture picture = test::photoLike(41, 23);
    std::set<int> grid;
    for (int k = 0; k < 32; ++k)
        grid.insert(int(std::lround(k * 255.0 / 31.0)));
    const Picture dithered = ditherToFifteenBit(picture);
    ASSERT_EQ(dithered.bitsPerPixel, 24);
    ASSERT_EQ(dithered.pixels.size(), picture.pixels.size());
    for (const std::uint8_t v : dithered.pixels)
        ASSERT_TRUE(grid.count(v)) << int(v);
}

TEST(Dither, RejectsPalettisedPicturesAndEmptyPalettes)
{
    EXPECT_THROW((void)ditherToPalette(makePalettised(2, 2, {{1, 2, 3}}), {{1, 2, 3}}), KitError);
    EXPECT_THROW((void)ditherToPalette(makeTrueColour(2, 2, {}), {}), KitError);
    EXPECT_THROW((void)ditherToFifteenBit(makePalettised(2, 2, {{1, 2, 3}})), KitError);
}

} // namespace
} // namespace orvell::kit
