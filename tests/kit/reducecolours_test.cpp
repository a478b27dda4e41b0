/*
 * Checks reduceColours by reducing generated pictures and decoded photos and judging the result by
 * its palette, the colours it shows, its PSNR against the source, or byte equality between two
 * runs. The colour count decides the outcome: 2 to 256 gives a palette, 257 to 32768 gives true
 * colour on a grid of 32 levels a channel, and 16777216 or more returns the picture as it was.
 * Other counts, and pictures that already have a palette, must end in a KitError. The tests share
 * only constants and helpers, so they can run in any order, but the photo ones need the test data
 * files.
 */
#include "kit/reducecolours.h"

#include "colourtestpictures.h"
#include "kit/codec.h"
#include "kit/colourhistogram.h"
#include "kit/kiterror.h"
#include "kit/widen.h"
#include "kit/wuquantiser.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace orvell::kit {
namespace {

// Plain comes first, then dithered. The loops run both because the rules on size, depth and number
// of colours hold whether or not the error is spread.
constexpr bool kDitherChoices[] = {false, true};

TEST(ReduceColours, PaletteCountsGiveAtMostThatManyColours)
{
    const Picture picture = test::photoLike(160, 100);
    struct Case {
        std::int32_t count;
        int depth;
    };
    // The depth is the smallest of 1, 4 and 8 bits that can index the palette: 16 entries just fit
    // 4 bits, while 236 needs 8 although it doesn't fill them.
    for (const Case &c : {Case{2, 1}, Case{16, 4}, Case{236, 8}, Case{256, 8}})
        for (const bool dither : kDitherChoices) {
            SCOPED_TRACE(testing::Message() << c.count << (dither ? " dithered" : ""));
            const Picture reduced = reduceColours(picture, c.count, dither);
            ASSERT_TRUE(reduced.hasPalette());
            EXPECT_EQ(reduced.bitsPerPixel, c.depth);
            // The palette is exactly full only because the picture has more colours than any count
            // here; a picture with fewer gets a shorter palette, as a later test checks.
            EXPECT_EQ(reduced.palette.size(), std::size_t(c.count));
            // Indices are stored one to a byte even at 1 and 4 bits per pixel, so the buffer has
            // one byte a pixel at every palette depth.
            ASSERT_EQ(reduced.pixels.size(), picture.pixelCount());
            for (const std::uint8_t index : reduced.pixels)
                ASSERT_LT(index, reduced.palette.size());
            // An upper bound only, since an entry may go unused or two entries may be equal on
            // this picture.
            EXPECT_LE(test::shownColours(reduced).size(), std::size_t(c.count));
        }
}

TEST(ReduceColours, FifteenBitCountsPutEveryChannelOnTheGrid)
{
    // The 32 levels that 5 bits a channel can hold, spread over 0 to 255 and rounded: k = 1 gives
    // 8.23, so 8; k = 2 gives 16.45, so 16; k = 31 gives 255. Black and white therefore stay
    // exact.
    std::set<int> grid;
    for (int k = 0; k < 32; ++k)
        grid.insert(int(std::lround(k * 255.0 / 31.0)));
    const Picture picture = test::photoLike(64, 40);
    // Both ends of the range: 257 is the first count too large for a palette of byte indices, and
    // 32768 is 32 x 32 x 32, the whole grid. Both must land on the same grid.
    for (const std::int32_t count : {257, 32768})
        for (const bool dither : kDitherChoices) {
            SCOPED_TRACE(testing::Message() << count << (dither ? " dithered" : ""));
            const Picture reduced = reduceColours(picture, count, dither);
            ASSERT_EQ(reduced.bitsPerPixel, 24);
            ASSERT_EQ(reduced.width, picture.width);
            ASSERT_EQ(reduced.pixels.size(), picture.pixels.size());
            for (const std::uint8_t v : reduced.pixels)
                ASSERT_TRUE(grid.count(v)) << int(v);
            // Grid levels lie 8 or 9 apart, so rounding to the nearest moves a channel by at most
            // 4. An error of 4 everywhere would still give 20 log10(255 / 4), about 36.1 dB;
            // dithering may choose a farther level, hence the lower floor.
            EXPECT_GT(test::psnr(picture, reduced), 35.0);
        }
}

TEST(ReduceColours, TrueColourCountsChangeNothing)
{
    const Picture picture = test::photoLike(30, 20);
    // 16777216 is 2 to the 24th, every colour that 24 bits can hold, so nothing needs reducing.
    // INT32_MAX checks that the largest count is handled in the same way.
    for (const std::int32_t count : {16777216, INT32_MAX})
        for (const bool dither : kDitherChoices) {
            const Picture same = reduceColours(picture, count, dither);
            EXPECT_EQ(same.bitsPerPixel, 24);
            EXPECT_EQ(same.width, picture.width);
            EXPECT_EQ(same.height, picture.height);
            EXPECT_EQ(same.pixels, picture.pixels);
        }
}

TEST(ReduceColours, RejectsCountsWithoutAReductionAndPalettisedPictures)
{
    const Picture picture = test::photoLike(8, 8);
    // The values sit on the edges of the accepted ranges: 1 is just below the smallest palette,
    // 32769 just above the 15-bit grid, and 16777215 one short of true colour. A count in that
    // last gap is refused, not rounded to a neighbouring range.
    for (const std::int32_t count : {INT32_MIN, -1, 0, 1, 32769, 65536, 16777215}) {
        SCOPED_TRACE(count);
        try {
            (void)reduceColours(picture, count, false);
            // FAIL returns from the test, so the first count accepted ends it. An exception of
            // another type isn't caught here and is reported by the test framework as a failure.
            FAIL() << "no error";
        } catch (const KitError &e) {
            EXPECT_EQ(e.code(), KitErrorCode::InvalidColourCount);
        }
    }
    // Both counts are valid in themselves, so the error can only come from the picture. With
    // 16777216 there would be nothing to reduce, yet the palettised picture must still be refused.
    for (const std::int32_t count : {16, 16777216}) {
        SCOPED_TRACE(count);
        try {
            (void)reduceColours(makePalettised(4, 4, {{1, 2, 3}, {4, 5, 6}}), count, false);
            FAIL() << "no error";
        } catch (const KitError &e) {
            EXPECT_EQ(e.code(), KitErrorCode::InvalidDepth);
        }
    }
}

TEST(ReduceColours, ColoursCountedBeforehandGiveTheSameResult)
{
    const Picture picture = test::photoLike(240, 200, 3);
    // The histogram has to be built from the same picture and with kWuHistogramBits, as the
    // overload taking it refuses any other.
    const ColourHistogram colours = buildColourHistogram(picture, kWuHistogramBits);
    for (const std::int32_t count : {2, 16, 236, 256})
        for (const bool dither : kDitherChoices) {
            SCOPED_TRACE(testing::Message() << count << (dither ? " dithered" : ""));
            // Guards the meaning of the comparison: only for counts where this holds does
            // reduceColours accept a histogram.
            ASSERT_TRUE(startsFromCountedColours(count));
            // Both calls pass the same thread count, so the histogram is the only difference
            // between them.
            const Picture counted = reduceColours(picture, count, dither, 4, colours);
            const Picture plain = reduceColours(picture, count, dither, 4);
            EXPECT_EQ(counted.palette, plain.palette);
            EXPECT_EQ(counted.pixels, plain.pixels);
        }
}

TEST(ReduceColours, ColoursCountedOfAnotherPictureOrReductionAreRefused)
{
    const Picture picture = test::photoLike(40, 30, 3);
    // Each case breaks one condition and keeps the others: a picture one row taller (1240 pixels
    // counted against 1200), a histogram of 5 bits, and a count that goes to the grid and so uses
    // no histogram.
    const struct {
        const char *name;
        ColourHistogram colours;
        std::int32_t count;
    } cases[] = {
        {"of another picture", buildColourHistogram(test::photoLike(40, 31, 3), kWuHistogramBits), 16},
        {"on another grid", buildColourHistogram(picture, 5), 16},
        {"for the 15-bit grid", buildColourHistogram(picture, kWuHistogramBits), 4096},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)reduceColours(picture, c.count, false, 1, c.colours);
            FAIL() << "no error";
        } catch (const KitError &e) {
            // A mismatched histogram is a mistake of the calling code, so it has a different code
            // from the one for a bad colour count.
            EXPECT_EQ(e.code(), KitErrorCode::InternalError);
        }
    }
    // Callers can ask this before spending time on a histogram; neither the grid nor the unchanged
    // picture starts from one.
    EXPECT_FALSE(startsFromCountedColours(4096));
    EXPECT_FALSE(startsFromCountedColours(16777216));
}

TEST(ReduceColours, PictureWithFewerColoursThanAskedKeepsThemExactly)
{
    // Forty colours, some a step apart in one grid cell; and a one-colour picture.
    Picture many = makeTrueColour(40, 6, {});
    // The colour depends on the column alone. Columns 0 to 19 give distinct pairs of x % 3 and x /
    // 3, so x = 7 is (101, 50, 2). Columns 20 to 39 spread out, and their green of 155 down to 60
    // never meets the 50 of the first half. The largest product, 6 x 39 = 234, still fits a byte.
    for (int y = 0; y < many.height; ++y)
        for (int x = 0; x < many.width; ++x) {
            std::uint8_t *p = many.row(y) + x * 3;
            p[0] = std::uint8_t(x < 20 ? 100 + x % 3 : 6 * x);
            p[1] = std::uint8_t(x < 20 ? 50 : 255 - 5 * x);
            p[2] = std::uint8_t(x < 20 ? x / 3 : 17);
        }
    // The cases below rely on exactly forty: one asks for just that many, which is the boundary
    // between keeping every colour and merging some.
    ASSERT_EQ(test::shownColours(many).size(), 40u);
    struct Case {
        const char *name;
        Picture picture;
        std::int32_t count;
    };
    const Case cases[] = {
        {"forty colours, 236 asked", many, 236},
        {"forty colours, 40 asked", many, 40},
        {"one colour, 236 asked", makeTrueColour(17, 5, {77, 141, 3}), 236},
        {"one colour, 2 asked", makeTrueColour(3, 3, {255, 254, 253}), 2},
    };
    for (const Case &c : cases)
        for (const bool dither : kDitherChoices) {
            SCOPED_TRACE(testing::Message() << c.name << (dither ? " dithered" : ""));
            const Picture reduced = reduceColours(c.picture, c.count, dither);
            // The palette shrinks to the colours present and isn't padded to the count: 236 asked
            // of the forty-colour picture gives 40 entries, and 2 asked of one colour gives 1.
            EXPECT_EQ(reduced.palette.size(), test::shownColours(c.picture).size());
            // Zero must hold with dithering too: when every pixel finds its own colour there is no
            // error to spread to its neighbours.
            EXPECT_EQ(test::squaredError(c.picture, reduced), 0.0);
        }
}

TEST(ReduceColours, TinyPicturesKeepTheirSize)
{
    struct Size {
        int width, height;
    };
    // Single rows and columns have no neighbours on some sides for dithering to reach, and the
    // empty picture must pass through without an error.
    for (const Size size : {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{2, 2}, Size{0, 0}})
        for (const std::int32_t count : {2, 236, 32768})
            for (const bool dither : kDitherChoices) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " to " << count
                                                << (dither ? " dithered" : ""));
                const Picture picture = test::photoLike(size.width, size.height, 9);
                const Picture reduced = reduceColours(picture, count, dither);
                EXPECT_EQ(reduced.width, size.width);
                EXPECT_EQ(reduced.height, size.height);
                // One byte a pixel with a palette and three without, so 9 x 1 gives 9 bytes at 236
                // colours and 27 at 32768.
                ASSERT_EQ(reduced.pixels.size(), picture.pixelCount() * std::size_t(reduced.bytesPerPixel()));
                EXPECT_LE(test::shownColours(reduced).size(), std::size_t(count));
                // The largest of these pictures has 9 pixels, so at most 9 colours, and 236
                // entries can hold them all exactly. Two entries may be too few, and the grid
                // rounds, so neither is held to zero error.
                if (count == 236) {
                    EXPECT_EQ(test::squaredError(picture, reduced), 0.0) << "no more colours than asked";
                }
            }
}

TEST(ReduceColours, PhotoKeepsAPsnrFloor)
{
    // Kite, 1280×800: about 45.1 dB plain and 40.3 dB dithered at 236 colours, against 42.6 and
    // 34.7 dB for GraphicsMagick's quantiser. The floors leave about a decibel of room.
    const Picture photo = decodePicture(orvell::test::testData("photos/Kite-1280x800.jpg"));
    ASSERT_EQ(photo.bitsPerPixel, 24);
    struct Case {
        bool dither;
        double floor;
    };
    for (const Case c : {Case{false, 44.0}, Case{true, 39.0}}) {
        SCOPED_TRACE(c.dither ? "dithered" : "plain");
        EXPECT_GT(test::psnr(photo, reduceColours(photo, 236, c.dither)), c.floor);
    }
}

TEST(ReduceColours, PhotoLikePictureKeepsAPsnrFloor)
{
    // About 36.8, 34.9 and 26.3 dB; the noise of the picture is what keeps them this low.
    const Picture picture = test::photoLike(320, 200);
    struct Case {
        std::int32_t count;
        bool dither;
        double floor;
    };
    for (const Case c : {Case{236, false, 36.0}, Case{236, true, 34.0}, Case{16, false, 25.5}}) {
        SCOPED_TRACE(testing::Message() << c.count << (c.dither ? " dithered" : ""));
        EXPECT_GT(test::psnr(picture, reduceColours(picture, c.count, c.dither)), c.floor);
    }
}

TEST(ReduceColours, EveryPhotoKeepsItsPsnrFloors)
{
    // What the kit reaches, less 0.1 dB, so that a regression of the quantiser fails here: plain
    // PSNR without dithering, and PSNR after a 3 × 3 blur with dithering, which is judged from a
    // distance. pngquant --nofs gives 49.40, 35.96, 37.41, 44.49, 39.40, 40.83 dB at 236 and
    // 38.90, 25.93, 28.25, 33.25, 31.39, 32.26 dB at 16 colours on the same photos.
    struct Case {
        const char *photo;
        // Floors in dB. The plain ones are compared with psnr and the dithered ones with
        // blurredPsnr, so a dithered floor above the plain one doesn't mean a smaller error pixel
        // by pixel.
        double plain236, plain16, dithered236, dithered16;
    };
    const Case cases[] = {
        {"DarkestHour-1280x800.jpg", 49.08, 39.05, 54.58, 43.01},
        {"EveningGlow-1280x800.jpg", 35.84, 25.97, 42.15, 30.09},
        {"FallenLeaf-1280x800.jpg", 37.44, 28.04, 43.84, 31.57},
        {"Kite-1280x800.jpg", 44.96, 33.66, 51.37, 37.82},
        {"OneStandsOut-1280x800.jpg", 39.45, 31.66, 48.12, 36.06},
        {"Path-1280x800.jpg", 41.00, 32.74, 50.48, 38.15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photo);
        const Picture photo = decodePicture(orvell::test::testData(QStringLiteral("photos/") + c.photo));
        EXPECT_GT(test::psnr(photo, reduceColours(photo, 236, false)), c.plain236);
        EXPECT_GT(test::psnr(photo, reduceColours(photo, 16, false)), c.plain16);
        EXPECT_GT(test::blurredPsnr(photo, reduceColours(photo, 236, true)), c.dithered236);
        EXPECT_GT(test::blurredPsnr(photo, reduceColours(photo, 16, true)), c.dithered16);
    }
}

// A 256 × 256 ramp of all 256 greys, dark to light from left to right.
Picture greyRamp()
{
    Picture ramp = makeTrueColour(256, 256, {});
    // Pixels are three bytes each with no gap between rows, so i / 3 is the pixel's number and its
    // remainder by 256 the column. Byte 770 belongs to pixel 256, the first of the second row, and
    // is 0 again.
    for (std::size_t i = 0; i < ramp.pixels.size(); ++i)
        ramp.pixels[i] = std::uint8_t(i / 3 % 256);
    return ramp;
}

TEST(ReduceColours, GreyPicturesUseEveryEntryAndMatchGraphicsMagick)
{
    // Grey colours lie along a line through few cells of any grid, which must not leave entries
    // unused. The floors are GraphicsMagick's PSNR (gm convert [+dither] -colors N, 1.3.40) on the
    // same pictures (46.37 dB for the ramp at 64 colours is the same cut), and each reduction
    // shows as many colours as asked.
    const Picture photo =
        widenToTrueColour(decodePicture(orvell::test::testData("photos/EveningGlow-grey-640x400.jpg")));
    const Picture ramp = greyRamp();
    struct Case {
        const char *name;
        // A reference, so the cases share the two pictures above without copying them; those must
        // outlive the array.
        const Picture &picture;
        std::int32_t count;
        bool dither;
        double magickPsnr;
    };
    const Case cases[] = {
        {"ramp", ramp, 236, false, 51.14},   {"ramp", ramp, 236, true, 40.47},
        {"ramp", ramp, 64, false, 46.36},    {"ramp", ramp, 64, true, 40.47},
        {"ramp", ramp, 16, false, 34.80},    {"ramp", ramp, 16, true, 32.07},
        {"photo", photo, 236, false, 62.82}, {"photo", photo, 236, true, 43.00},
        {"photo", photo, 64, false, 46.74},  {"photo", photo, 64, true, 41.70},
        {"photo", photo, 16, false, 35.48},  {"photo", photo, 16, true, 33.69},
    };
    // With 236 greys or fewer the palette would simply hold them all, and the photo's 236-colour
    // cases would no longer test how entries are shared out. The ramp has 256 by construction.
    ASSERT_GT(test::shownColours(photo).size(), 236u);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.count << (c.dither ? " dithered" : ""));
        const Picture reduced = reduceColours(c.picture, c.count, c.dither);
        EXPECT_EQ(reduced.palette.size(), std::size_t(c.count));
        // Stricter than the bound for colour pictures: equality means that every entry is distinct
        // and that some pixel uses it.
        EXPECT_EQ(test::shownColours(reduced).size(), std::size_t(c.count));
        EXPECT_GE(test::psnr(c.picture, reduced), c.magickPsnr);
    }
}

TEST(ReduceColours, NearGreyPictureGetsAsManyDistinctEntriesAsAsked)
{
    // A warm tint whose channels part by a few levels: more colours than entries, in few cells.
    Picture tinted = makeTrueColour(256, 8, {});
    // Green is the column, and red changes with the row's parity: column 100 gives (103, 100, 96)
    // and (104, 100, 96). Both reds clamp to 255 from column 252 on, which leaves 252 x 2 + 4 =
    // 508 colours.
    for (int y = 0; y < tinted.height; ++y)
        for (int x = 0; x < tinted.width; ++x) {
            std::uint8_t *p = tinted.row(y) + x * 3;
            p[0] = std::uint8_t(std::min(255, x + 3 + y % 2));
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(std::max(0, x - 4));
        }
    ASSERT_GT(test::shownColours(tinted).size(), 300u);
    for (const bool dither : kDitherChoices)
        for (const std::int32_t count : {236, 100}) {
            SCOPED_TRACE(testing::Message() << count << (dither ? " dithered" : ""));
            const Picture reduced = reduceColours(tinted, count, dither);
            ASSERT_EQ(reduced.palette.size(), std::size_t(count));
            std::set<std::uint32_t> entries;
            // Packs the channels into one number that the set can order and compare, so (103, 100,
            // 96) becomes 0x676460. Duplicate entries collapse, and the size check then finds
            // them.
            for (const Rgb c : reduced.palette)
                entries.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
            EXPECT_EQ(entries.size(), std::size_t(count));
        }
}

TEST(ReduceColours, TwoColoursFromAPhotoAreTwoDistinctUsedEntries)
{
    const Picture photo = decodePicture(orvell::test::testData("photos/Path-1280x800.jpg"));
    for (const bool dither : kDitherChoices) {
        SCOPED_TRACE(dither ? "dithered" : "plain");
        const Picture reduced = reduceColours(photo, 2, dither);
        EXPECT_EQ(reduced.bitsPerPixel, 1);
        ASSERT_EQ(reduced.palette.size(), 2u);
        EXPECT_NE(reduced.palette[0], reduced.palette[1]);
        EXPECT_EQ(test::shownColours(reduced).size(), 2u);
        // The dithered floor is lower because PSNR compares pixel by pixel, and dithering accepts
        // larger errors there to keep the average of an area right.
        EXPECT_GT(test::psnr(photo, reduced), dither ? 17.0 : 22.5);
    }
}

TEST(ReduceColours, SameBytesWhateverTheThreadCount)
{
    // The photo is large enough for every kernel to share its work; the small picture is not.
    const Picture pictures[] = {decodePicture(orvell::test::testData("photos/FallenLeaf-1280x800.jpg")),
                                test::photoLike(61, 37)};
    for (const Picture &picture : pictures)
        for (const std::int32_t count : {16, 236, 32768})
            for (const bool dither : kDitherChoices) {
                SCOPED_TRACE(testing::Message()
                             << picture.width << " wide, " << count << (dither ? " dithered" : ""));
                // The reference is made on one thread. The list below runs one thread again, so a
                // result that varies between equal calls is caught as well.
                const Picture one = reduceColours(picture, count, dither, 1);
                // Seven divides neither 800 nor 37 rows evenly, so shares of unequal size are
                // covered too.
                for (const int threads : {1, 2, 7, defaultThreadCount()}) {
                    const Picture many = reduceColours(picture, count, dither, threads);
                    // Palette and pixels are compared apart: a reordered palette with matching
                    // indices would show the same picture but still fail, since the bytes
                    // themselves must agree.
                    EXPECT_EQ(many.palette, one.palette) << threads << " threads";
                    EXPECT_EQ(many.pixels, one.pixels) << threads << " threads";
                }
            }
}

} // namespace
} // namespace orvell::kit
