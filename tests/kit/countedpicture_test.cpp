/*
 * Checks that counting a picture's colours while decoding it changes neither the pixels nor the
 * counts. Each file is decoded twice, with and without counting, and any colours returned must
 * equal a histogram built afterwards from the plain decode. A missing count is no failure in the
 * helper, which only reports it; the tests decide which files must have one.
 */
#include "kit/countedpicture.h"

#include "kit/codec.h"
#include "kit/wuquantiser.h"
#include "progressivejpegs.h"
#include "support/processoncores.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace orvell::kit {
namespace {

FilePath pathOf(const QString &path)
{
    return FilePath(path.toStdString());
}

// The picture decodePicture gives, and whether its colours were counted; those counted are the
// picture's.
bool countedAsDecoded(const QString &path)
{
    SCOPED_TRACE(path.toStdString());
    const CountedPicture decoded = decodeCountingColours(pathOf(path));
    const Picture alone = decodePicture(pathOf(path));
    EXPECT_EQ(decoded.picture.width, alone.width);
    EXPECT_EQ(decoded.picture.height, alone.height);
    EXPECT_TRUE(decoded.picture.pixels == alone.pixels) << "the pixels differ";
    if (decoded.colours) {
        // Both sides must use the same grid, as cells of different bit depths never line up.
        EXPECT_TRUE(decoded.colours->cells == buildColourHistogram(alone, kWuHistogramBits).cells);
    }
    return decoded.colours.has_value();
}

TEST(CountedPicture, EveryJpegDecodesAsAloneAndTheColoursCountedAreItsOwn)
{
    QStringList files = test::jpegFiles("images/jpg") + test::jpegFiles("photos");
    // Its twelve-bit samples are beyond the decoders as built.
    files.removeIf([](const QString &path) { return path.endsWith("monkey12.jpg"); });
    int counted = 0;
    for (const QString &path : files)
        counted += countedAsDecoded(path) ? 1 : 0;
    // Without this floor the test would pass even if no file were ever counted.
    EXPECT_GE(counted, 20);
}

TEST(CountedPicture, ColoursAreCountedWhereTheDecoderMakesColourRowsInTurn)
{
    // The uncounted files still have their pixels compared, so a decode that yields no colours
    // must give the same picture.
    const struct {
        const char *name;
        bool counted;
    } cases[] = {
        {"photos/Path-1280x800.jpg", true},
        {"images/jpg/pil_sample_cmyk.jpg", true},
        {"images/jpg/peacock.grayscale.jpeg", false},
        {"images/jpg/hopper_orientation_6.jpg", false},
        {"images/jpg/testimgari.jpg", false},
        {"images/jpg/peacock.progressive.jpeg", true},
        {"images/png/basn2c08.png", false},
        // libjpeg gives up on it, and GraphicsMagick decodes it
        {"malformed/peacock.default.truncated.jpeg", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(countedAsDecoded(orvell::test::testData(c.name)), c.counted) << c.name;
}

TEST(CountedPicture, ColoursAreCountedOnOneCoreToo)
{
    // A named object, so that it lasts until the decode below is done.
    const orvell::test::ProcessOnCores oneCore(1);
    EXPECT_TRUE(countedAsDecoded(orvell::test::testData("photos/Path-1280x800.jpg")));
}

} // namespace
} // namespace orvell::kit
