/*
 * Checks picture buffers and the control that shows them. Pictures are reached through handles:
 * addPicture gives one out, setImage makes a buffer hold it, and the picture goes when the last
 * buffer holding it lets go. Parts of a picture are copied out with region and pasted in with
 * setRegion, both using the rectangle set beforehand. The control shows a new picture only on
 * redraw, but is told of an emptied buffer separately.
 */
#include "kit/picbuf.h"

#include <set>

#include <gtest/gtest.h>

#include "kit/kiterror.h"
#include "kit/rect.h"
#include "kit/scale.h"

namespace orvell::kit {
namespace {

Picture gradientPicture(int width, int height)
{
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t *p = picture.row(y) + 3 * x;
            // Red runs from 0 at the left edge to 255 at the right, and green does the same
            // downwards. The max keeps a picture one pixel wide or high from dividing by zero.
            p[0] = std::uint8_t(x * 255 / std::max(width - 1, 1));
            p[1] = std::uint8_t(y * 255 / std::max(height - 1, 1));
            p[2] = 90;
        }
    return picture;
}

Picture palettisedPicture(int width, int height, int entries)
{
    Palette palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    Picture picture = makePalettised(width, height, palette);
    // The remainder keeps each index inside the palette and runs through the entries in turn.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i % std::size_t(entries));
    return picture;
}

// Each test gets a fresh fixture and so an empty canvas buffer; those that paste call holdCanvas
// first.
class PictureBufferTest : public ::testing::Test {
protected:
    void holdCanvas() { m_canvas.setImage(addPicture(makeTrueColour(800, 600, {255, 255, 255}))); }

    // Pastes the tile scaled to the rectangle. setRegion does the paste with the mode, flag and
    // rectangle in force at that moment, so it has to come last.
    void pasteStretched(PictureHandle tile, Rect rect)
    {
        m_canvas.setPasteMode(3);
        m_canvas.setPasteFlag(1);
        m_canvas.setRegionX(rect.x);
        m_canvas.setRegionY(rect.y);
        m_canvas.setRegionW(rect.width);
        m_canvas.setRegionH(rect.height);
        m_canvas.setRegion(tile);
    }

    PictureBuffer m_canvas;
};

TEST_F(PictureBufferTest, NewPictureReleasesTheOldOne)
{
    const PictureHandle first = addPicture(makeTrueColour(4, 4, {}));
    // The buffer is the only holder of this picture, so replacing it below must make the handle
    // invalid.
    m_canvas.setImage(first);
    m_canvas.setImage(addPicture(makeTrueColour(5, 3, {})));
    EXPECT_FALSE(isValidHandle(first));
    EXPECT_EQ(m_canvas.imageWidth(), 5);
    EXPECT_EQ(m_canvas.imageHeight(), 3);
    EXPECT_EQ(m_canvas.bitsPerPixel(), 24);
    EXPECT_EQ(m_canvas.paletteHandle(), 0);
    // Handle 0 stands for no picture and empties the buffer.
    m_canvas.setImage(0);
    EXPECT_EQ(m_canvas.image(), 0);
    EXPECT_EQ(m_canvas.imageWidth(), 0);
}

TEST_F(PictureBufferTest, OnePictureHeldByTwoBuffersIsEmptiedFromEach)
{
    PictureBuffer other;
    const PictureHandle shared = addPicture(makeTrueColour(4, 4, {}));
    m_canvas.setImage(shared);
    other.setImage(shared);
    m_canvas.setImage(0);
    // Emptying one buffer ends only its own hold; the handle stays valid until the second buffer
    // is emptied too.
    EXPECT_TRUE(isValidHandle(shared));
    EXPECT_EQ(other.imageWidth(), 4);
    other.setImage(0);
    EXPECT_FALSE(isValidHandle(shared));
}

TEST_F(PictureBufferTest, StretchedPasteFillsTheTileOnly)
{
    holdCanvas();
    PictureRef tile(addPicture(makeTrueColour(50, 30, {10, 20, 30})));
    pasteStretched(tile.handle(), {200, 150, 200, 150});

    const Picture &canvas = pictureOf(m_canvas.image());
    // The rectangle covers x 200 to 399 and y 150 to 299. The first two checks take its opposite
    // corners, the other three the pixels just past its right, left and bottom edges.
    EXPECT_EQ(canvas.colourAt(200, 150), (Rgb{10, 20, 30}));
    EXPECT_EQ(canvas.colourAt(399, 299), (Rgb{10, 20, 30}));
    EXPECT_EQ(canvas.colourAt(400, 299), (Rgb{255, 255, 255}));
    EXPECT_EQ(canvas.colourAt(199, 150), (Rgb{255, 255, 255}));
    EXPECT_EQ(canvas.colourAt(200, 300), (Rgb{255, 255, 255}));
}

TEST_F(PictureBufferTest, StretchKeepsTheMeanColour)
{
    holdCanvas();
    PictureRef tile(addPicture(gradientPicture(640, 480)));
    // Shrinks four to one both ways: canvas pixel (80, 60) covers source columns 320 to 323 and
    // rows 240 to 243, where red and green lie between 127 and 129. Blue is the same everywhere
    // and must come through exactly.
    pasteStretched(tile.handle(), {0, 0, 160, 120});
    const Picture &canvas = pictureOf(m_canvas.image());
    // The centre of a linear ramp stays at the ramp's middle value.
    EXPECT_NEAR(canvas.colourAt(80, 60).r, 128, 3);
    EXPECT_NEAR(canvas.colourAt(80, 60).g, 128, 3);
    EXPECT_EQ(canvas.colourAt(80, 60).b, 90);
}

TEST(Stretch, SameBytesOnOneThreadAndSharedOut)
{
    // Large enough (307 200 pixels) for its rows to be shared out in parts.
    const Picture source = gradientPicture(640, 480);
    Picture one = makeTrueColour(97, 61, {});
    // Copied before either stretch, so both targets start out with the same bytes. The odd target
    // size does not divide the source evenly, so target pixels straddle source pixels.
    Picture shared = one;
    stretchInto(source, one, {0, 0, 97, 61}, 1);
    stretchInto(source, shared, {0, 0, 97, 61}, 7);
    EXPECT_EQ(shared.pixels, one.pixels);
}

TEST_F(PictureBufferTest, TilesOutsideTheCanvasAreClipped)
{
    holdCanvas();
    PictureRef tile(addPicture(palettisedPicture(300, 200, 16)));
    const Rect tiles[] = {
        {0, 600, 160, 120},    // the row below the canvas's bottom edge
        {700, 550, 200, 150},  // partly outside to the right and below
        {-100, -50, 200, 150}, // partly outside to the left and above
        {900, 700, 50, 50},    // wholly outside
    };
    for (const Rect &rect : tiles) {
        SCOPED_TRACE(testing::Message() << rect.x << "," << rect.y);
        pasteStretched(tile.handle(), rect);
    }
    const Picture &canvas = pictureOf(m_canvas.image());
    EXPECT_EQ(canvas.width, 800);
    EXPECT_EQ(canvas.height, 600);
    EXPECT_EQ(canvas.colourAt(400, 300), (Rgb{255, 255, 255}));
    // The second tile covers x from 700 and y from 550, so it reaches this corner; the third
    // reaches (0, 0) in the same way. Blue in the tile's palette is at most 7, so a covered pixel
    // cannot look white.
    EXPECT_NE(canvas.colourAt(799, 599), (Rgb{255, 255, 255}));
    EXPECT_NE(canvas.colourAt(0, 0), (Rgb{255, 255, 255}));
}

TEST_F(PictureBufferTest, RegionOfACornerKeepsThePalette)
{
    const Picture source = palettisedPicture(64, 48, 236);
    m_canvas.setImage(addPicture(source));
    m_canvas.setRegionX(0);
    m_canvas.setRegionY(0);
    m_canvas.setRegionW(4);
    m_canvas.setRegionH(4);
    // region makes a new picture and the test becomes responsible for its handle, which the
    // PictureRef looks after.
    PictureRef corner(m_canvas.region());
    const Picture &part = corner.picture();
    EXPECT_EQ(part.width, 4);
    EXPECT_EQ(part.height, 4);
    EXPECT_EQ(part.bitsPerPixel, 8);
    // The whole palette of 236 entries comes along, although 16 pixels can use only a few, so the
    // indices keep their meaning.
    EXPECT_EQ(part.palette, source.palette);
    EXPECT_EQ(part.colourAt(3, 3), source.colourAt(3, 3));
}

TEST_F(PictureBufferTest, RegionOutsideThePictureIsAKitError)
{
    m_canvas.setImage(addPicture(makeTrueColour(10, 10, {})));
    // A region starting at 20 shares no pixel with a picture 10 wide. Copying out then throws,
    // whereas pasting outside the canvas is quietly clipped.
    m_canvas.setRegionX(20);
    m_canvas.setRegionY(0);
    m_canvas.setRegionW(4);
    m_canvas.setRegionH(4);
    EXPECT_THROW((void)m_canvas.region(), KitError);
    PictureBuffer empty;
    EXPECT_THROW((void)empty.region(), KitError);
    // A buffer without a picture can neither give a region nor take one, even when the source
    // handle is valid.
    EXPECT_THROW(empty.setRegion(m_canvas.image()), KitError);
}

TEST(PicBuf, RedrawShowsTheBuffersPictureFittedOnWhite)
{
    PicBuf control;
    control.resize(200, 100);
    PictureBuffer buffer;
    buffer.setImage(addPicture(makeTrueColour(400, 400, {0, 0, 255})));
    EXPECT_TRUE(control.shownImage().isNull()) << "nothing is shown before a redraw";
    int redraws = 0;
    QObject::connect(&control, &PicBuf::redrawn, [&] { ++redraws; });
    control.redraw(buffer);
    EXPECT_EQ(redraws, 1);
    // The square picture is limited by the control's height of 100 and centred, so it covers x 50
    // to 149. That is why (100, 50) is blue below and (10, 50) is the white margin.
    EXPECT_EQ(control.shownImage().size(), QSize(100, 100));
    const QImage shot = control.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(100, 50)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shot.pixel(10, 50)), QColor(Qt::white));

    buffer.setImage(addPicture(makeTrueColour(400, 200, {255, 0, 0})));
    // A redraw would fit the new picture at 200 by 100, so the unchanged size shows that the old
    // image is still up.
    EXPECT_EQ(control.shownImage().size(), QSize(100, 100)) << "a new picture waits for the redraw";
}

TEST(PicBuf, EmptiedBufferShowsWhiteWithoutARedraw)
{
    PicBuf control;
    control.resize(200, 100);
    PictureBuffer buffer;
    buffer.setImage(addPicture(makeTrueColour(400, 400, {0, 0, 255})));
    control.redraw(buffer);
    ASSERT_EQ(QColor(control.grab().toImage().pixel(100, 50)), QColor(0, 0, 255));
    int redraws = 0;
    // Connected after the first redraw, so the count covers only what showEmptied does.
    QObject::connect(&control, &PicBuf::redrawn, [&] { ++redraws; });
    PictureBuffer other;
    // This buffer is empty as well, so the control must tell buffers apart and react only to the
    // one it last drew.
    control.showEmptied(other);
    EXPECT_FALSE(control.shownImage().isNull()) << "another buffer is no concern of the control";
    // The buffer is emptied first and the control told afterwards; it is the second call that
    // clears the shown image.
    buffer.setImage(0);
    control.showEmptied(buffer);
    EXPECT_TRUE(control.shownImage().isNull());
    EXPECT_EQ(QColor(control.grab().toImage().pixel(100, 50)), QColor(Qt::white));
    EXPECT_EQ(redraws, 0) << "emptying is no redraw of a picture";
}

} // namespace
} // namespace orvell::kit
