/*
 * Compares the kit's own GIF decoder with GraphicsMagick's result, field by field and pixel by
 * pixel. The decoder may decline a file by returning an empty optional, so agreement is required
 * only for what it takes, and some files are checked to be declined.
 */
#include "kit/gifdecoder.h"

#include "kit/magickdecoder.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>
#include <vector>

namespace orvell::kit {
namespace {

QStringList gifFiles(const QString &folder)
{
    QStringList gifs;
    // The suffix is lowered first so that files ending in .GIF count too.
    for (const QString &path : orvell::test::testDataFiles(folder))
        if (QFileInfo(path).suffix().toLower() == "gif")
            gifs << path;
    return gifs;
}

TEST(GifDecoder, GivesGraphicsMagicksPictureOfEveryGifItTakes)
{
    // Valid and damaged files alike: what this path takes must come out as GraphicsMagick has it.
    const QStringList files = gifFiles("images/gif") + gifFiles("malformed");
    // Declined files are skipped below, so without this count a decoder that declined everything
    // would pass.
    int taken = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        const std::optional<Picture> ours = decodeGif(bytes);
        if (!ours)
            continue;
        ++taken;
        const Picture magick = decodePictureBytes(bytes);
        EXPECT_EQ(ours->width, magick.width);
        EXPECT_EQ(ours->height, magick.height);
        EXPECT_EQ(ours->bitsPerPixel, magick.bitsPerPixel);
        EXPECT_EQ(ours->palette, magick.palette);
        EXPECT_TRUE(ours->pixels == magick.pixels) << "the pixels differ";
    }
    // The opaque first frames that fill their screen, interlaced or not.
    EXPECT_GE(taken, 20);
}

TEST(GifDecoder, LeavesTransparencyAndPlacedFramesToGraphicsMagick)
{
    for (const char *name :
         {"transparent.gif", "first_frame_transparency.gif", "no_palette_with_transparency.gif"}) {
        SCOPED_TRACE(name);
        // Declining must show as an empty optional; an exception would fail the test as well.
        EXPECT_FALSE(
            decodeGif(orvell::test::fileBytesOf(orvell::test::testData(QString("images/gif/") + name))));
    }
}

} // namespace
} // namespace orvell::kit
