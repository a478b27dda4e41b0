#include "kit/pngdecoder.h"

#include "kit/magickdecoder.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>
#include <vector>

namespace orvell::kit {
namespace {

QStringList pngFiles(const QString &folder)
{
    QStringList pngs;
    for (const QString &path : orvell::test::testDataFiles(folder))
        if (QFileInfo(path).suffix().toLower() == "png")
            pngs << path;
    return pngs;
}

TEST(PngDecoder, GivesGraphicsMagicksPictureOfEveryPngItTakes)
{
    // Valid and damaged files alike: what this path takes must come out as GraphicsMagick has it.
    const QStringList files = pngFiles("images/png") + pngFiles("malformed");
    int taken = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        const std::optional<Picture> ours = decodePng(bytes);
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
    // The palette, grey and colour files of up to 8 bits without transparency, interlaced or not.
    EXPECT_GE(taken, 19);
}

TEST(PngDecoder, LeavesTransparencyAndSixteenBitsToGraphicsMagick)
{
    for (const char *name :
         {"basn4a08.png", "tbrn2c08.png", "basn0g16.png", "basn2c16.png", "tbbn3p08.png", "tm3n3p02.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(
            decodePng(orvell::test::fileBytesOf(orvell::test::testData(QString("images/png/") + name))));
    }
}

} // namespace
} // namespace orvell::kit
