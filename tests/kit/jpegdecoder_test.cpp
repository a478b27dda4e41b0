#include "kit/jpegdecoder.h"

#include "kit/codec.h"
#include "kit/kiterror.h"
#include "kit/magickdecoder.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>
#include <vector>

namespace orvell::kit {
namespace {

QStringList jpegFiles(const QString &folder)
{
    QStringList jpegs;
    for (const QString &path : orvell::test::testDataFiles(folder))
        if (QStringList{"jpg", "jpeg"}.contains(QFileInfo(path).suffix().toLower()))
            jpegs << path;
    return jpegs;
}

void expectSamePicture(const Picture &ours, const Picture &magick)
{
    EXPECT_EQ(ours.width, magick.width);
    EXPECT_EQ(ours.height, magick.height);
    EXPECT_EQ(ours.bitsPerPixel, magick.bitsPerPixel);
    EXPECT_EQ(ours.palette, magick.palette);
    EXPECT_TRUE(ours.pixels == magick.pixels) << "the pixels differ";
}

TEST(JpegDecoder, DecodesEveryGoodJpegToGraphicsMagicksPixels)
{
    // Twelve-bit samples are beyond both libraries as built; every other file is ours to take.
    QStringList files = jpegFiles("images/jpg") + jpegFiles("photos");
    files.removeIf([](const QString &path) { return path.endsWith("monkey12.jpg"); });
    ASSERT_GE(files.size(), 30);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        const std::optional<Picture> ours = decodeJpeg(bytes);
        ASSERT_TRUE(ours.has_value()) << "declined";
        expectSamePicture(*ours, decodePictureBytes(bytes));
    }
}

TEST(JpegDecoder, DamagedJpegsAreDeclinedOrDecodedAsGraphicsMagickDoes)
{
    const QStringList files = jpegFiles("malformed") << orvell::test::testData("images/jpg/monkey12.jpg");
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        const std::optional<Picture> ours = decodeJpeg(bytes);
        if (ours)
            expectSamePicture(*ours, decodePictureBytes(bytes));
    }
    EXPECT_FALSE(decodeJpeg(
        orvell::test::fileBytesOf(orvell::test::testData("malformed/peacock.default.truncated.jpeg"))));
    EXPECT_FALSE(decodeJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
}

// The JPEG with an EXIF block of the orientation put in front of its other segments.
std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg, int orientation)
{
    const std::vector<std::uint8_t> exif{
        'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
        8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, std::uint8_t(orientation),
        0,   0,   0,   0,    0,    0};
    std::vector<std::uint8_t> segment{0xFF, 0xE1, 0, std::uint8_t(exif.size() + 2)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

TEST(JpegDecoder, TurnsEachOrientationUprightAsGraphicsMagickDoes)
{
    const std::vector<std::uint8_t> landscape =
        orvell::test::fileBytesOf(orvell::test::testData("images/jpg/peacock.default.jpeg"));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::vector<std::uint8_t> bytes = withOrientation(landscape, orientation);
        const std::optional<Picture> ours = decodeJpeg(bytes);
        ASSERT_TRUE(ours.has_value());
        EXPECT_EQ(ours->width, orientation >= 5 ? 75 : 100);
        expectSamePicture(*ours, decodePictureBytes(bytes));
    }
}

TEST(JpegDecoder, RefusesAPictureBeyondTheLimitsBeforeDecoding)
{
    std::vector<std::uint8_t> bytes =
        orvell::test::fileBytesOf(orvell::test::testData("images/jpg/peacock.default.jpeg"));
    // The frame header (SOF0): marker, length, precision, then height and width, big-endian.
    std::size_t sof = 2;
    while (sof + 9 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0))
        sof += 2 + std::size_t(bytes[sof + 2] << 8 | bytes[sof + 3]);
    ASSERT_LT(sof + 9, bytes.size());
    for (const std::size_t at : {sof + 5, sof + 7}) {
        bytes[at] = 0xFD; // 65000 × 65000
        bytes[at + 1] = 0xE8;
    }
    try {
        (void)decodeJpeg(bytes);
        FAIL() << "no error";
    } catch (const KitError &e) {
        EXPECT_EQ(e.code(), KitErrorCode::PictureTooLarge);
    }
}

} // namespace
} // namespace orvell::kit
