/*
 * Exercises the imk calls through picture handles and judges them by the pictures behind the
 * handles or by the KitError numbers they raise. Inputs are test images or a synthetic true-colour
 * pattern registered with addPicture. A PictureRef wraps a handle, giving the handle for the next
 * call and the picture for the checks. Colours are compared as sets, so a test can bound what a
 * result contains without fixing which pixel gets which colour.
 */
#include "kit/imk.h"

#include <functional>
#include <set>
#include <tuple>

#include <QFile>

#include <gtest/gtest.h>

#include "kit/kiterror.h"
#include "kit/picturebuffer.h"
#include "support/tempfolder.h"
#include "support/testdata.h"

namespace orvell::kit {
namespace {

std::set<std::tuple<int, int, int>> coloursOf(const Picture &picture)
{
    // Tuples bring the ordering that std::set needs.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.colourAt(x, y);
            colours.insert({c.r, c.g, c.b});
        }
    return colours;
}

int kitErrorNumberOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const KitError &error) {
        return error.number();
    }
    // Zero means that no KitError came out, so callers count on isKitErrorNumber(0) being false.
    // Exceptions of other types pass through and fail the test.
    return 0;
}

Picture colourfulPicture(int width, int height)
{
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t *p = picture.row(y) + 3 * x;
            // The casts wrap at 256: x = 40, y = 0 gives 280 - 256 = 24. As 7 and 5 are odd, the
            // first two bytes still identify the pixel while neither side exceeds 256, so 120 x 80
            // pixels have 9600 different colours to reduce.
            p[0] = std::uint8_t(x * 7 + y);
            p[1] = std::uint8_t(y * 5);
            p[2] = std::uint8_t((x * y) / 3);
        }
    return picture;
}

class ImkTest : public test::TempFolderTest {};

TEST_F(ImkTest, InitGivesAWhiteTrueColourPicture)
{
    // 16777215 is 0xFFFFFF, white in whichever order the channels are packed.
    const PictureRef canvas(imkInit(24, 800, 600, 16777215));
    const Picture &p = canvas.picture();
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(p.bitsPerPixel, 24);
    EXPECT_EQ(coloursOf(p), (std::set<std::tuple<int, int, int>>{{255, 255, 255}}));
}

TEST_F(ImkTest, GreyOutputHasEqualChannels)
{
    const PictureRef colour(addPicture(colourfulPicture(64, 40)));
    const PictureRef grey(imkGrayScale(colour.handle()));
    EXPECT_EQ(grey.picture().bitsPerPixel, 8);
    for (const auto &[r, g, b] : coloursOf(grey.picture())) {
        EXPECT_EQ(r, g);
        EXPECT_EQ(g, b);
    }
}

TEST_F(ImkTest, RemapUsesOnlyPaletteColours)
{
    const PictureRef photo(imkLoad(test::testData("photos/Kite-1280x800.jpg"), 0, 0));
    const PictureRef palettePicture(imkLoad(test::testData("images/bmp/pal8.bmp"), 0, 0));
    const PictureRef remapped(imkForcePal(photo.handle(), palettePicture.handle()));
    const Picture &result = remapped.picture();
    ASSERT_LT(result.bitsPerPixel, 24);
    EXPECT_EQ(result.palette, palettePicture.picture().palette);
    const Picture &palette = palettePicture.picture();
    std::set<std::tuple<int, int, int>> allowed;
    for (const Rgb &c : palette.palette)
        allowed.insert({c.r, c.g, c.b});
    for (const auto &colour : coloursOf(result))
        EXPECT_TRUE(allowed.count(colour));
}

TEST_F(ImkTest, RemapWithoutAPaletteIsAKitError)
{
    const PictureRef photo(addPicture(colourfulPicture(8, 8)));
    const PictureRef trueColour(addPicture(colourfulPicture(8, 8)));
    // Three ways to lack a palette: a zero handle, a number this test was not given as a handle,
    // and a valid handle to a picture without one.
    const struct {
        const char *name;
        PictureHandle palette;
    } cases[] = {
        {"no palette handle", 0}, {"handle of nothing", 31000}, {"true-colour picture", trueColour.handle()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            isKitErrorNumber(kitErrorNumberOf([&] { (void)imkForcePal(photo.handle(), c.palette); })));
    }
}

TEST_F(ImkTest, BadArgumentsAreKitErrors)
{
    const PictureRef photo(addPicture(colourfulPicture(8, 8)));
    // The store cases have one bad argument apiece: handle 0, format 0, format 4, then a folder
    // that does not exist. Formats 1, 2, 3 and 5 are stored successfully further down, so 4 is a
    // gap inside the range.
    const std::function<void()> operations[] = {
        [&] { (void)imkGrayScale(0); },
        [&] { (void)imkIncreaseColors(photo.handle(), 8); },
        [&] { (void)imkReduceColors(photo.handle(), 1, 1, 0, 1); },
        [&] { (void)imkReduceColors(0, 16, 1, 0, 1); },
        [&] { (void)imkInit(8, 800, 600, 0); },
        [&] { (void)imkInit(24, 0, 600, 0); },
        [&] { (void)imkInit(24, 100000, 100000, 0); },
        [&] { imkStore(path("a.bmp"), 0, 3, 0); },
        [&] { imkStore(path("a.bmp"), photo.handle(), 0, 0); },
        [&] { imkStore(path("a.bmp"), photo.handle(), 4, 0); },
        [&] { imkStore(path("missing/a.bmp"), photo.handle(), 3, 0); },
        [&] { (void)imkLoad(path("missing.bmp"), 0, 0); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(testing::Message() << "operation " << i);
        EXPECT_TRUE(isKitErrorNumber(kitErrorNumberOf(operations[i])));
    }
    EXPECT_TRUE(entries().isEmpty()) << "a failed store leaves no file";
}

TEST_F(ImkTest, ReductionsThroughHandles)
{
    const PictureRef photo(addPicture(colourfulPicture(120, 80)));
    // Sixteen colours fit four bits a pixel. The count below is an upper bound, since a reduction
    // may end with fewer.
    const PictureRef reduced(imkReduceColors(photo.handle(), 16, 1, 1, 1));
    EXPECT_EQ(reduced.picture().bitsPerPixel, 4);
    EXPECT_LE(coloursOf(reduced.picture()).size(), 16u);

    // 16777216 is 2^24, as many colours as 24 bits can express, so nothing needs reducing and the
    // pixel bytes must come back unchanged.
    const PictureRef untouched(imkReduceColors(photo.handle(), 16777216, 1, 0, 1));
    EXPECT_EQ(untouched.picture().pixels, photo.picture().pixels);

    // A palettised picture is widened before the reduction.
    const PictureRef again(imkReduceColors(reduced.handle(), 4, 1, 0, 1));
    EXPECT_LE(coloursOf(again.picture()).size(), 4u);
}

TEST_F(ImkTest, PaletteCornerKeepsTheWholePaletteInEveryPaletteFormat)
{
    const PictureRef photo(imkLoad(test::testData("photos/FallenLeaf-1280x800.jpg"), 0, 0));
    PictureBuffer canvas;
    canvas.setImage(imkReduceColors(photo.handle(), 236, 1, 1, 1));
    // A copy, to compare with after the region is cut and stored. The 4 x 4 corner can use at most
    // 16 of the 236 entries, so a step that drops unused entries or reorders them fails the
    // comparison.
    const Palette palette = pictureOf(canvas.image()).palette;
    ASSERT_EQ(palette.size(), 236u);
    canvas.setRegionX(0);
    canvas.setRegionY(0);
    canvas.setRegionW(4);
    canvas.setRegionH(4);
    const PictureRef corner(canvas.region());

    const struct {
        const char *name;
        int format;
    } formats[] = {{"NewPal.BMP", 3}, {"NewPal.TIF", 1}, {"NewPal.DIB", 5}, {"NewPal.TGA", 2}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        imkStore(path(f.name), corner.handle(), f.format, 0);
        const PictureRef loaded(imkLoad(path(f.name), 0, 0));
        EXPECT_EQ(loaded.picture().width, 4);
        EXPECT_EQ(loaded.picture().height, 4);
        EXPECT_LT(loaded.picture().bitsPerPixel, 24);
        EXPECT_EQ(loaded.picture().palette, palette);
    }
}

TEST_F(ImkTest, EveryMalformedFileIsAKitErrorOrAPicture)
{
    for (const QString &file : test::testDataFiles("malformed")) {
        SCOPED_TRACE(file.toStdString());
        try {
            const PictureRef picture(imkLoad(file, 0, 0));
            EXPECT_GT(picture.picture().width, 0);
            // Rows have no padding, and a palette pixel takes a whole byte even at 4 bits a pixel.
            EXPECT_EQ(picture.picture().pixels.size(),
                      picture.picture().pixelCount() * std::size_t(picture.picture().bytesPerPixel()));
        } catch (const KitError &error) {
            EXPECT_TRUE(isKitErrorNumber(error.number())) << error.number();
        }
    }
}

} // namespace
} // namespace orvell::kit
