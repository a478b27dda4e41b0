/*
 * Checks the kit's progressive JPEG decoding against libjpeg, comparing quantised coefficients and
 * not pixels. Both tests take libjpeg's result first, since kitCoefficients decodes into planes of
 * its frame and sizes, and firstDifference returns an empty string when the two agree. The made
 * files must all be taken; those from the test data may be refused, bar one.
 */
#include "kit/progressivedecoder.h"

#include "kit/jpegscans.h"
#include "progressivejpegs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace orvell::kit {
namespace {

using test::firstDifference;
using test::kitCoefficients;
using test::libjpegCoefficients;
using test::LibjpegCoefficients;
using test::MadeJpeg;
using test::Planes;
using test::testDataJpegs;

int largestAc(const LibjpegCoefficients &libjpeg)
{
    int largest = 0;
    for (const std::vector<std::int16_t> &plane : libjpeg.planes)
        for (std::size_t i = 0; i < plane.size(); ++i)
            if (i % DCTSIZE2 != 0)
                largest = std::max(largest, std::abs(int(plane[i])));
    return largest;
}

TEST(ProgressiveDecoder, DecodesEveryScanToLibjpegsCoefficients)
{
    int largest = 0;
    for (const MadeJpeg &jpeg : test::progressiveJpegs()) {
        SCOPED_TRACE(jpeg.name);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(jpeg.bytes);
        ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
        const std::optional<Planes> ours = kitCoefficients(jpeg.bytes, libjpeg);
        ASSERT_TRUE(ours.has_value()) << "refused";
        EXPECT_EQ(firstDifference(libjpeg, *ours), "");
        largest = std::max(largest, largestAc(libjpeg));
    }
    // 512 is the smallest magnitude that needs 10 bits, so the made files cannot pass without a
    // value that long among them.
    EXPECT_GE(largest, 512) << "no AC value of 10 bits";
}

TEST(ProgressiveDecoder, DecodesTheTestDataProgressiveJpegsItTakesToLibjpegsCoefficients)
{
    for (const QString &path : testDataJpegs()) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        if (!isProgressiveHuffman(bytes))
            continue;
        const LibjpegCoefficients libjpeg = libjpegCoefficients(bytes);
        const std::optional<Planes> ours = kitCoefficients(bytes, libjpeg);
        if (path.endsWith("Volna-5120x2880.jpg")) {
            EXPECT_TRUE(ours.has_value()) << "refused";
        }
        if (!ours)
            continue;
        // A file the kit takes must be one libjpeg reads with neither error nor warning. After an
        // error libjpeg's planes may be incomplete, so they are not compared.
        EXPECT_FALSE(libjpeg.failed || libjpeg.warned) << "taken where libjpeg warns";
        if (!libjpeg.failed) {
            EXPECT_EQ(firstDifference(libjpeg, *ours), "");
        }
    }
}

} // namespace
} // namespace orvell::kit
