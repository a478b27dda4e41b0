/*
 * Checks the kit's reading of progressive JPEG scans against libjpeg, which serves as the
 * reference throughout. Files are built in memory or taken from the test data, and libjpeg goes
 * first because its result, or the frame in it, is passed on to the kit's reader. The kit must
 * either refuse a file or agree with libjpeg coefficient for coefficient. The later tests cover
 * telling progressive Huffman files from others and sorting scans into groups that touch no common
 * coefficient.
 */
#include "kit/jpegscans.h"

#include "progressivejpegs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace orvell::kit {
namespace {

using test::firstDifference;
using test::JpegRecipe;
using test::kitCoefficients;
using test::kMostScans;
using test::libjpegCoefficients;
using test::LibjpegCoefficients;
using test::LibjpegTrap;
using test::MadeJpeg;
using test::Planes;
using test::ScanStep;
using test::testDataJpegs;

TEST(JpegScans, RefusesWhatLibjpegWarnsOfOrMustDecodeItself)
{
    std::vector<MadeJpeg> files = test::refusedProgressiveJpegs();
    files.push_back(test::garbageAfterTheFirstScan());
    for (const MadeJpeg &jpeg : files) {
        SCOPED_TRACE(jpeg.name);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(jpeg.bytes);
        // Pins down why each file is in the list: where libjpegWarns is false, libjpeg reads the
        // file without complaint and the kit must still decline it.
        EXPECT_EQ(libjpeg.failed || libjpeg.warned, jpeg.libjpegWarns);
        EXPECT_FALSE(kitCoefficients(jpeg.bytes, libjpeg).has_value()) << "taken";
    }
}

// libjpeg takes a scan's i-th component only from the frame's i-th place on.
TEST(JpegScans, RefusesAScanNamingAComponentLaterThanTheFrameDoes)
{
    const MadeJpeg jpeg = test::libjpegRefusedScanOrder();
    const LibjpegCoefficients libjpeg = libjpegCoefficients(jpeg.bytes);
    EXPECT_TRUE(libjpeg.failed);
    EXPECT_FALSE(kitCoefficients(jpeg.bytes, libjpeg).has_value()) << "taken";
}

TEST(JpegScans, ReadsAHundredScansAndNoMore)
{
    for (const int scans : {kMostScans, kMostScans + 1}) {
        SCOPED_TRACE(scans);
        const std::vector<std::uint8_t> bytes = test::greyJpegOfScans(scans);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(bytes);
        // Both files must be fine for libjpeg, so that the scan limit alone can explain the kit's
        // refusal of the longer one.
        ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
        const std::optional<Planes> ours = kitCoefficients(bytes, libjpeg);
        ASSERT_EQ(ours.has_value(), scans == kMostScans);
        if (ours) {
            EXPECT_EQ(firstDifference(libjpeg, *ours), "");
        }
    }
}

// Whether libjpeg reads the file's header as progressive and Huffman-coded; nothing when it
// cannot read the header.
std::optional<bool> libjpegSaysProgressiveHuffman(std::span<const std::uint8_t> bytes)
{
    jpeg_decompress_struct info{};
    LibjpegTrap trap(info);
    std::optional<bool> says;
    // setjmp returns 0 on the first pass. An error inside libjpeg jumps back here with another
    // value, which skips the block and goes straight to the clean-up.
    if (!setjmp(trap.escape)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // Set after the last call that can jump, so a header that fails to read leaves it empty.
        says = info.progressive_mode && !info.arith_code;
    }
    jpeg_destroy_decompress(&info);
    return says;
}

TEST(JpegScans, TellsProgressiveHuffmanFilesFromOthers)
{
    const struct {
        const char *name;
        JpegRecipe recipe;
        bool progressiveHuffman;
    } cases[] = {
        {"progressive", {}, true},
        {"baseline", {.progressive = false}, false},
        {"arithmetic, progressive", {.arithmetic = true}, false},
        {"arithmetic, sequential", {.progressive = false, .arithmetic = true}, false},
        {"grey, progressive", {.components = 1}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isProgressiveHuffman(test::compressedJpeg(c.recipe)), c.progressiveHuffman);
    }
    for (const QString &path : testDataJpegs()) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(path);
        // Files whose header libjpeg cannot read are passed over, as there is no answer to compare
        // with.
        if (const std::optional<bool> says = libjpegSaysProgressiveHuffman(bytes)) {
            EXPECT_EQ(isProgressiveHuffman(bytes), *says);
        }
    }
}

// Two scans belong together when they share a component and their bands overlap, and this carries
// on through a third scan. In the colour progression, scans 1 (Y 1-5) and 4 (Y 6-63) do not meet,
// but scan 5 refines Y over both bands and so joins them.
TEST(JpegScans, GroupsTheScansThatShareNoCoefficient)
{
    // In a first pass over a band ah is 0; a refinement has ah one above al. The DC values below
    // go from 0/2 through 2/1 to 1/0.
    const auto scan = [](std::vector<int> components, int ss, int se, int ah, int al) {
        return ScanStep{std::move(components), ss, se, ah, al};
    };
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    const struct {
        const char *name;
        JpegRecipe recipe;
        std::vector<std::vector<int>> groups;
    } cases[] = {
        // DC of all at Al 1, Y 1-5, Cr, Cb, Y 6-63, Y refined, DC refined, Cr, Cb, Y refined.
        {"libjpeg's colour progression", {.sampling = s420}, {{0, 6}, {1, 4, 5, 9}, {2, 7}, {3, 8}}},
        // DC at Al 1, 1-5, 6-63, refined 1-63, DC refined, 1-63 refined.
        {"libjpeg's grey progression", {.components = 1}, {{0, 4}, {1, 2, 3, 5}}},
        {"mozjpeg-like",
         {.sampling = s420, .script = test::mozjpegLikeScript()},
         {{0}, {1}, {2}, {3, 4, 7}, {5, 8, 10}, {6, 9, 11}}},
        {"DC interleaved, refined each alone",
         {.script = {scan({0, 1, 2}, 0, 0, 0, 2), scan({0}, 1, 63, 0, 0), scan({1}, 1, 63, 0, 0),
                     scan({2}, 1, 63, 0, 0), scan({0, 1, 2}, 0, 0, 2, 1), scan({2}, 0, 0, 1, 0),
                     scan({0}, 0, 0, 1, 0), scan({1}, 0, 0, 1, 0)}},
         {{0, 4, 5, 6, 7}, {1}, {2}, {3}}},
        {"grey in bands that never meet",
         {.components = 1, .script = {scan({0}, 0, 0, 0, 0), scan({0}, 1, 8, 0, 0), scan({0}, 9, 63, 0, 0)}},
         {{0}, {1}, {2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = test::compressedJpeg(c.recipe);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(bytes);
        ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
        const std::optional<JpegScanScript> script = readScanScript(bytes, libjpeg.frame, kMostScans);
        ASSERT_TRUE(script.has_value());
        std::vector<std::vector<int>> groups = independentScanGroups(*script);
        // Only the outer list is sorted: groups may come in any order, but the scans within a
        // group must already be ascending.
        std::ranges::sort(groups);
        EXPECT_EQ(groups, c.groups);
    }
}

} // namespace
} // namespace orvell::kit
