// The PNG and GIF readers that take files from GraphicsMagick must give its pictures of them.

#include "kit/gifdecoder.h"
#include "kit/magickdecoder.h"
#include "kit/pngdecoder.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>
#include <span>
#include <vector>

namespace orvell::kit {
namespace {

using Decoder = std::optional<Picture> (*)(std::span<const std::uint8_t>);

struct DirectDecoder {
    const char *name;
    Decoder decode;
    QString suffix;
    QString folder;
    int leastTaken; // of the folder's files and the malformed ones
};

const DirectDecoder kDecoders[] = {
    // The palette, grey and colour files of up to 8 bits without transparency, interlaced or not.
    {"PNG", decodePng, "png", "images/png", 19},
    // The opaque first frames that fill their screen, interlaced or not.
    {"GIF", decodeGif, "gif", "images/gif", 20},
};

QStringList filesOf(const QString &folder, const QString &suffix)
{
    QStringList files;
    for (const QString &path : orvell::test::testDataFiles(folder))
        if (QFileInfo(path).suffix().toLower() == suffix)
            files << path;
    return files;
}

TEST(DirectDecoders, GiveGraphicsMagicksPictureOfEveryFileTheyTake)
{
    for (const DirectDecoder &decoder : kDecoders) {
        SCOPED_TRACE(decoder.name);
        int taken = 0;
        for (const QString &path :
             filesOf(decoder.folder, decoder.suffix) + filesOf("malformed", decoder.suffix)) {
            SCOPED_TRACE(path.toStdString());
            const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
            const std::optional<Picture> ours = decoder.decode(bytes);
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
        EXPECT_GE(taken, decoder.leastTaken);
    }
}

TEST(DirectDecoders, LeaveTransparencySixteenBitsAndPlacedFramesToGraphicsMagick)
{
    const struct {
        Decoder decode;
        const char *file;
    } cases[] = {
        {decodePng, "images/png/basn4a08.png"},
        {decodePng, "images/png/tbrn2c08.png"},
        {decodePng, "images/png/basn0g16.png"},
        {decodePng, "images/png/basn2c16.png"},
        {decodePng, "images/png/tbbn3p08.png"},
        {decodePng, "images/png/tm3n3p02.png"},
        {decodeGif, "images/gif/transparent.gif"},
        {decodeGif, "images/gif/first_frame_transparency.gif"},
        {decodeGif, "images/gif/no_palette_with_transparency.gif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(c.decode(orvell::test::fileBytesOf(orvell::test::testData(c.file))));
    }
}

} // namespace
} // namespace orvell::kit
