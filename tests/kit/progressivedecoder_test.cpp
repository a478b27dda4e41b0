#include "kit/progressivedecoder.h"

#include "kit/jpegscans.h"
#include "progressivejpegs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvell::kit {
namespace {

// As many scans as the kit's decoder takes.
constexpr int kMostScans = 100;

using test::JpegRecipe;
using test::LibjpegTrap;
using test::MadeJpeg;
using test::ScanStep;

using Planes = std::vector<std::vector<std::int16_t>>;

// What libjpeg's jpeg_read_coefficients reads of a file: the frame its header gives and each
// component's blocks, rows and columns padded to whole MCUs as libjpeg pads them.
struct LibjpegCoefficients {
    bool failed = false;
    bool warned = false;
    JpegFrame frame;
    Planes planes;
    std::vector<std::size_t> blocksPerRow;
    std::vector<std::size_t> rows;
};

std::size_t roundedUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

bool readCoefficients(jpeg_decompress_struct &info, LibjpegTrap &trap, std::span<const std::uint8_t> bytes,
                      LibjpegCoefficients &out)
{
    if (setjmp(trap.escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.frame.width = int(info.image_width);
    out.frame.height = int(info.image_height);
    out.frame.maxH = info.max_h_samp_factor;
    out.frame.maxV = info.max_v_samp_factor;
    out.planes.resize(std::size_t(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        out.frame.components.push_back({component.component_id, component.h_samp_factor,
                                        component.v_samp_factor, int(component.width_in_blocks),
                                        int(component.height_in_blocks)});
        out.blocksPerRow.push_back(
            roundedUp(component.width_in_blocks, std::size_t(component.h_samp_factor)));
        out.rows.push_back(roundedUp(component.height_in_blocks, std::size_t(component.v_samp_factor)));
        out.planes[std::size_t(c)].resize(out.blocksPerRow.back() * out.rows.back() * DCTSIZE2);
    }
    jvirt_barray_ptr *arrays = jpeg_read_coefficients(&info);
    for (std::size_t c = 0; c < out.planes.size(); ++c)
        for (std::size_t row = 0; row < out.rows[c]; ++row) {
            JBLOCKARRAY blocks = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                                 arrays[c], JDIMENSION(row), 1, FALSE);
            std::memcpy(out.planes[c].data() + row * out.blocksPerRow[c] * DCTSIZE2, blocks[0],
                        out.blocksPerRow[c] * sizeof(JBLOCK));
        }
    jpeg_finish_decompress(&info);
    return true;
}

LibjpegCoefficients libjpegCoefficients(std::span<const std::uint8_t> bytes)
{
    LibjpegCoefficients out;
    jpeg_decompress_struct info{};
    LibjpegTrap trap(info);
    out.failed = !readCoefficients(info, trap, bytes, out);
    out.warned = trap.warned;
    jpeg_destroy_decompress(&info);
    return out;
}

// Every scan decoded by the kit into zeroed planes of libjpeg's shape, the first scan too; nothing
// when the kit refuses the file.
std::optional<Planes> kitCoefficients(std::span<const std::uint8_t> bytes, const LibjpegCoefficients &shape)
{
    const std::optional<JpegScanScript> script = readScanScript(bytes, shape.frame, kMostScans);
    if (!script)
        return std::nullopt;
    Planes planes;
    std::vector<CoefficientPlane> views;
    for (std::size_t c = 0; c < shape.planes.size(); ++c) {
        planes.emplace_back(shape.planes[c].size(), std::int16_t(0));
        views.push_back({planes.back().data(), shape.blocksPerRow[c], shape.rows[c]});
    }
    for (const JpegScan &scan : script->scans)
        if (!decodeScan(scan, shape.frame, views))
            return std::nullopt;
    return planes;
}

// The first coefficient where the kit and libjpeg differ, described; empty when none does.
std::string firstDifference(const LibjpegCoefficients &libjpeg, const Planes &ours)
{
    for (std::size_t c = 0; c < libjpeg.planes.size(); ++c)
        for (std::size_t i = 0; i < libjpeg.planes[c].size(); ++i)
            if (libjpeg.planes[c][i] != ours[c][i]) {
                const std::size_t block = i / DCTSIZE2;
                return "component " + std::to_string(c) + ", block row " +
                       std::to_string(block / libjpeg.blocksPerRow[c]) + " column " +
                       std::to_string(block % libjpeg.blocksPerRow[c]) + ", coefficient " +
                       std::to_string(i % DCTSIZE2) + ": libjpeg " + std::to_string(libjpeg.planes[c][i]) +
                       ", the kit " + std::to_string(ours[c][i]);
            }
    return {};
}

int largestAc(const LibjpegCoefficients &libjpeg)
{
    int largest = 0;
    for (const std::vector<std::int16_t> &plane : libjpeg.planes)
        for (std::size_t i = 0; i < plane.size(); ++i)
            if (i % DCTSIZE2 != 0)
                largest = std::max(largest, std::abs(int(plane[i])));
    return largest;
}

QStringList testDataJpegs()
{
    QStringList jpegs;
    for (const char *folder : {"images/jpg", "malformed", "photos"})
        for (const QString &path : orvell::test::testDataFiles(folder))
            if (QStringList{"jpg", "jpeg"}.contains(QFileInfo(path).suffix().toLower()))
                jpegs << path;
    return jpegs;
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
        EXPECT_FALSE(libjpeg.failed || libjpeg.warned) << "taken where libjpeg warns";
        if (!libjpeg.failed) {
            EXPECT_EQ(firstDifference(libjpeg, *ours), "");
        }
    }
}

TEST(ProgressiveDecoder, RefusesWhatLibjpegWarnsOfOrMustDecodeItself)
{
    std::vector<MadeJpeg> files = test::refusedProgressiveJpegs();
    files.push_back(test::garbageAfterTheFirstScan());
    for (const MadeJpeg &jpeg : files) {
        SCOPED_TRACE(jpeg.name);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(jpeg.bytes);
        EXPECT_EQ(libjpeg.failed || libjpeg.warned, jpeg.libjpegWarns);
        EXPECT_FALSE(kitCoefficients(jpeg.bytes, libjpeg).has_value()) << "taken";
    }
}

// libjpeg takes a scan's i-th component only from the frame's i-th place on.
TEST(ProgressiveDecoder, RefusesAScanNamingAComponentLaterThanTheFrameDoes)
{
    const MadeJpeg jpeg = test::libjpegRefusedScanOrder();
    const LibjpegCoefficients libjpeg = libjpegCoefficients(jpeg.bytes);
    EXPECT_TRUE(libjpeg.failed);
    EXPECT_FALSE(kitCoefficients(jpeg.bytes, libjpeg).has_value()) << "taken";
}

TEST(ProgressiveDecoder, ReadsAHundredScansAndNoMore)
{
    for (const int scans : {kMostScans, kMostScans + 1}) {
        SCOPED_TRACE(scans);
        const std::vector<std::uint8_t> bytes = test::greyJpegOfScans(scans);
        const LibjpegCoefficients libjpeg = libjpegCoefficients(bytes);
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
    if (!setjmp(trap.escape)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        says = info.progressive_mode && !info.arith_code;
    }
    jpeg_destroy_decompress(&info);
    return says;
}

TEST(ProgressiveDecoder, TellsProgressiveHuffmanFilesFromOthers)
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
        if (const std::optional<bool> says = libjpegSaysProgressiveHuffman(bytes)) {
            EXPECT_EQ(isProgressiveHuffman(bytes), *says);
        }
    }
}

TEST(ProgressiveDecoder, GroupsTheScansThatShareNoCoefficient)
{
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
        std::ranges::sort(groups);
        EXPECT_EQ(groups, c.groups);
    }
}

} // namespace
} // namespace orvell::kit
