#include "kit/jpegdecoder.h"

#include "kit/codec.h"
#include "kit/kiterror.h"
#include "kit/magickdecoder.h"
#include "progressivejpegs.h"
#include "support/heldtoonecore.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace orvell::kit {
namespace {

// An arithmetic-coded grey JPEG of side x side whose first rows are noise and the rest flat.
std::vector<std::uint8_t> arithmeticGreyJpeg(int side, int noisyRows)
{
    return test::compressedInMemory([&](jpeg_compress_struct &info) {
        info.image_width = JDIMENSION(side);
        info.image_height = JDIMENSION(side);
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&info);
        info.arith_code = TRUE;
        jpeg_start_compress(&info, TRUE);
        std::vector<std::uint8_t> row(std::size_t(side), 0);
        std::uint32_t noise = 12345;
        for (int y = 0; y < side; ++y) {
            for (std::uint8_t &sample : row) {
                noise = noise * 1103515245u + 12345u;
                sample = y < noisyRows ? std::uint8_t(noise >> 24) : 200;
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
    });
}

void expectSamePicture(const Picture &ours, const Picture &magick)
{
    EXPECT_EQ(ours.width, magick.width);
    EXPECT_EQ(ours.height, magick.height);
    EXPECT_EQ(ours.bitsPerPixel, magick.bitsPerPixel);
    EXPECT_EQ(ours.palette, magick.palette);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel buffers.
    EXPECT_TRUE(ours.pixels == magick.pixels) << "the pixels differ";
}

TEST(JpegDecoder, DecodesEveryGoodJpegToGraphicsMagicksPixels)
{
    // Twelve-bit samples are beyond both libraries as built; every other file is ours to take.
    QStringList files = test::jpegFiles("images/jpg") + test::jpegFiles("photos");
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

TEST(JpegDecoder, DecodesTheFuzzSeedsVariantsToGraphicsMagicksPixels)
{
    // Progressive, arithmetic-coded, one component a scan, restart intervals: none is refused.
    const QDir folder(QStringLiteral(ORVELL_FUZZ_SEEDS));
    const QStringList files = folder.entryList({"*.jpg"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 6);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(folder.filePath(name));
        const std::optional<Picture> ours = decodeJpeg(bytes);
        ASSERT_TRUE(ours.has_value()) << "declined";
        expectSamePicture(*ours, decodePictureBytes(bytes));
    }
}

TEST(JpegDecoder, ArithmeticCodedDataMayEndShortOfThePictureOnlyByAMegapixelAndItsBytesWorth)
{
    // The coder's data stops where what is left is flat, as zeros decode to; a flat area of
    // more than a megapixel beyond the data is accepted only from a file with the bytes for it.
    const struct {
        const char *name;
        int side;
        int noisyRows;
        bool accepted;
    } cases[] = {
        {"flat 1000 x 1000", 1000, 0, true},
        {"flat 2048 x 2048", 2048, 0, false},
        {"2048 x 2048, its lower half flat", 2048, 1024, true},
        {"2048 x 2048, all but 16 rows flat", 2048, 16, false},
    };
    // 1000 x 1000 flat pixels are under a megapixel. 2048 x 2048 has 4194304, which its few bytes
    // do not cover. With 1024 noisy rows 2097152 stay flat, but the noise makes the file long
    // enough; 16 noisy rows leave 4161536 flat and too few bytes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = arithmeticGreyJpeg(c.side, c.noisyRows);
        try {
            const std::optional<Picture> ours = decodeJpeg(bytes);
            ASSERT_TRUE(ours.has_value()) << "declined";
            EXPECT_TRUE(c.accepted) << "accepted";
            ASSERT_EQ(ours->height, c.side);
            const std::uint8_t *last = ours->row(c.side - 1);
            // Grey 200 survives the coding exactly: less 128 it is 72, a flat block's DC
            // coefficient is 8 x 72 = 576, and the default quality's step of 8 divides that
            // evenly. The noise ends on a multiple of 8 rows, so the last row lies in flat blocks.
            EXPECT_TRUE(std::all_of(last, last + c.side, [](std::uint8_t grey) { return grey == 200; }));
        } catch (const KitError &error) {
            EXPECT_FALSE(c.accepted) << error.what();
            EXPECT_EQ(error.code(), KitErrorCode::CorruptData);
        }
    }
}

TEST(JpegDecoder, DamagedJpegsAreDeclinedOrDecodedAsGraphicsMagickDoes)
{
    const QStringList files = test::jpegFiles("malformed")
                              << orvell::test::testData("images/jpg/monkey12.jpg");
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
    // "Exif" and two zeros, then a big-endian TIFF: its directory at offset 8 has one entry, tag
    // 0x0112 of type 3 (16 bits), whose value sits in the first two of four bytes. Four zeros end
    // the directory chain.
    const std::vector<std::uint8_t> exif{
        'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
        8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, std::uint8_t(orientation),
        0,   0,   0,   0,    0,    0};
    // The length counts its own two bytes but not the marker: 32 + 2 = 34. With the high byte
    // fixed at 0, the block may not exceed 253 bytes.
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
        // Orientations 5 to 8 swap the sides of the 100 x 75 picture.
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
    // Steps from segment to segment. The length at sof + 2 leaves out the two marker bytes, hence
    // the extra 2; the bound keeps the size fields, which end at sof + 8, inside the data.
    while (sof + 9 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0))
        sof += 2 + std::size_t(bytes[sof + 2] << 8 | bytes[sof + 3]);
    ASSERT_LT(sof + 9, bytes.size());
    // 65000 is below libjpeg's own side limit of 65500, so the refusal has to come from the kit's
    // limits.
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

// libjpeg's own decode of a file at its default settings, to RGB or grey, and whether it warned
// or failed. CMYK becomes RGB as GraphicsMagick makes it, inverted where an Adobe marker says so.
struct LibjpegPicture {
    bool failed = false;
    bool warned = false;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> cmykRow;
};

bool readPixels(jpeg_decompress_struct &info, test::LibjpegTrap &trap, std::span<const std::uint8_t> bytes,
                LibjpegPicture &out)
{
    if (setjmp(trap.escape))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.channels = grey ? 1 : 3;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * std::size_t(out.channels));
    out.cmykRow.resize(std::size_t(out.width) * 4);
    while (info.output_scanline < info.output_height) {
        std::uint8_t *const rgb =
            out.pixels.data() + std::size_t(info.output_scanline) * std::size_t(out.width * out.channels);
        JSAMPROW row = cmyk ? out.cmykRow.data() : rgb;
        jpeg_read_scanlines(&info, &row, 1);
        for (int x = 0; cmyk && x < out.width; ++x) {
            const std::uint8_t *ink = &out.cmykRow[std::size_t(x) * 4];
            const auto white = [&](int i) {
                return info.saw_Adobe_marker ? unsigned(ink[i]) : 255u - ink[i];
            };
            for (int i = 0; i < 3; ++i)
                rgb[x * 3 + i] = std::uint8_t((white(i) * white(3) + 127) / 255);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

LibjpegPicture libjpegPicture(std::span<const std::uint8_t> bytes)
{
    LibjpegPicture out;
    jpeg_decompress_struct info{};
    test::LibjpegTrap trap(info);
    out.failed = !readPixels(info, trap, bytes, out);
    out.warned = trap.warned;
    jpeg_destroy_decompress(&info);
    return out;
}

void expectLibjpegsPixels(const LibjpegPicture &libjpeg, const Picture &ours)
{
    ASSERT_EQ(ours.width, libjpeg.width);
    ASSERT_EQ(ours.height, libjpeg.height);
    ASSERT_EQ(ours.bitsPerPixel, libjpeg.channels * 8);
    ASSERT_EQ(ours.pixels.size(), libjpeg.pixels.size());
    const auto [theirs, mine] = std::ranges::mismatch(libjpeg.pixels, ours.pixels);
    if (theirs != libjpeg.pixels.end()) {
        const auto at = std::size_t(theirs - libjpeg.pixels.begin()) / std::size_t(libjpeg.channels);
        ADD_FAILURE() << "pixel (" << at % std::size_t(libjpeg.width) << ", "
                      << at / std::size_t(libjpeg.width) << ") differs: libjpeg " << int(*theirs) << ", ours "
                      << int(*mine);
    }
}

// decodeJpeg gives libjpeg's pixels byte for byte where libjpeg decodes the file without a word,
// and otherwise nothing (or a CorruptData refusal), for GraphicsMagick to decide.
void expectLibjpegsPicture(std::span<const std::uint8_t> bytes)
{
    const LibjpegPicture libjpeg = libjpegPicture(bytes);
    std::optional<Picture> ours;
    try {
        ours = decodeJpeg(bytes);
    } catch (const KitError &error) {
        EXPECT_TRUE(libjpeg.failed || libjpeg.warned) << error.what();
        EXPECT_EQ(error.code(), KitErrorCode::CorruptData);
        return;
    }
    if (libjpeg.failed || libjpeg.warned) {
        EXPECT_FALSE(ours.has_value()) << "a picture where libjpeg " << (libjpeg.failed ? "fails" : "warns");
        return;
    }
    ASSERT_TRUE(ours.has_value()) << "declined";
    expectLibjpegsPixels(libjpeg, *ours);
}

TEST(JpegDecoder, DecodesMadeProgressiveJpegsAsLibjpegDoes)
{
    std::vector<test::MadeJpeg> files = test::progressiveJpegs();
    for (test::MadeJpeg &refused : test::refusedProgressiveJpegs())
        files.push_back(std::move(refused));
    files.push_back(test::jfifMarkerAfterTheThirdScan(1));
    for (const test::MadeJpeg &jpeg : files) {
        SCOPED_TRACE(jpeg.name);
        expectLibjpegsPicture(jpeg.bytes);
    }
}

// The files decodeJpeg would also give libjpeg's pixels for if it left them all to libjpeg: these
// must take the scans decoded at once, and give the same pixels that way.
TEST(JpegDecoder, DecodesTheScansOfProgressiveJpegsAtOnceAsLibjpegDoes)
{
    std::vector<test::MadeJpeg> files = test::progressiveJpegs();
    files.push_back(
        {"Volna", orvell::test::fileBytesOf(orvell::test::testData("photos/Volna-5120x2880.jpg")), false});
    for (const test::MadeJpeg &jpeg : files) {
        SCOPED_TRACE(jpeg.name);
        const LibjpegPicture libjpeg = libjpegPicture(jpeg.bytes);
        ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
        const std::optional<Picture> ours = decodeProgressiveScansAtOnce(jpeg.bytes);
        ASSERT_TRUE(ours.has_value()) << "left to libjpeg";
        expectLibjpegsPixels(libjpeg, *ours);
    }
}

TEST(JpegDecoder, DecodesEveryTestJpegAsLibjpegDoes)
{
    // A picture turned upright by its EXIF orientation is checked against GraphicsMagick above.
    QStringList files = test::testDataJpegs();
    files.removeIf([](const QString &path) { return path.endsWith("hopper_orientation_6.jpg"); });
    const QDir seeds(QStringLiteral(ORVELL_FUZZ_SEEDS));
    for (const QString &name : seeds.entryList({"*.jpg"}, QDir::Files, QDir::Name))
        files << seeds.filePath(name);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        expectLibjpegsPicture(orvell::test::fileBytesOf(path));
    }
}

// The kit once decoded such a scan itself where libjpeg and GraphicsMagick fail.
TEST(JpegDecoder, DeclinesAScanNamingAComponentLaterThanTheFrameDoes)
{
    expectLibjpegsPicture(test::libjpegRefusedScanOrder().bytes);
}

// libjpeg warns of the garbage only when it reads on to the next marker, which the kit once
// never asked it to.
TEST(JpegDecoder, DeclinesGarbageAfterTheFirstScan)
{
    expectLibjpegsPicture(test::garbageAfterTheFirstScan().bytes);
}

// Scans decoded at once would race for a coefficient one writes past its band; held to one core
// the kit decodes the scans with more data first, against the file's order.
TEST(JpegDecoder, DecodesWritesPastTheBandAsLibjpegDoesHeldToOneCore)
{
    const orvell::test::HeldToOneCore held;
    for (const test::MadeJpeg &jpeg : test::writesPastTheBand()) {
        SCOPED_TRACE(jpeg.name);
        const LibjpegPicture libjpeg = libjpegPicture(jpeg.bytes);
        ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
        expectLibjpegsPicture(jpeg.bytes);
    }
}

// What libjpeg decodes without a word but the kit's guard refuses, libjpeg-only path or not.
void expectRefusal(std::span<const std::uint8_t> bytes, const std::string &reason)
{
    const LibjpegPicture libjpeg = libjpegPicture(bytes);
    ASSERT_FALSE(libjpeg.failed || libjpeg.warned);
    try {
        const std::optional<Picture> ours = decodeJpeg(bytes);
        ADD_FAILURE() << (ours ? "a picture" : "nothing") << " where the guard refuses";
    } catch (const KitError &error) {
        EXPECT_EQ(error.code(), KitErrorCode::CorruptData);
        EXPECT_EQ(error.detail(), reason);
    }
}

TEST(JpegDecoder, RefusesMoreThanAHundredScans)
{
    expectLibjpegsPicture(test::greyJpegOfScans(100));
    expectRefusal(test::greyJpegOfScans(101), "more than 100 scans");
}

// libjpeg visits the rows of blocks of a component alone in every row of MCUs, here two rows of
// luma where the picture has one: 97 luma scans of 8000 visits ask for more than 16 passes and 64
// visits a byte of the file allow, which the one row counted once would not.
TEST(JpegDecoder, RefusesScansOfMoreWorkThanTheFileAllows)
{
    std::vector<test::ScanStep> script{{{0, 1, 2}, 0, 0, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    for (int k = 1; k <= 34; ++k) {
        script.push_back({{0}, k, k, 0, 1});
        script.push_back({{0}, k, k, 1, 0});
    }
    for (int k = 35; k <= 63; ++k)
        script.push_back({{0}, k, k, 0, 0});
    const std::vector<std::uint8_t> bytes = test::compressedJpeg({.width = 32000,
                                                                  .height = 8,
                                                                  .sampling = {{2, 2}, {1, 1}, {1, 1}},
                                                                  .script = script,
                                                                  .sparse = true});
    expectRefusal(bytes, "its scans ask for more work than its size allows");
}

TEST(JpegDecoder, DecodesAProgressiveJpegCorruptedAnywhereAsLibjpegDoes)
{
    // Every byte from the first scan's tables on, changed in its lowest and highest bit, and the
    // file cut there: libjpeg's pixels where it says nothing, else nothing.
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    const test::JpegRecipe recipes[] = {
        {.name = "libjpeg's progression", .width = 24, .height = 16, .sampling = s420, .quality = 90},
        {.name = "mozjpeg-like",
         .width = 24,
         .height = 16,
         .sampling = s420,
         .script = test::mozjpegLikeScript(),
         .quality = 90},
    };
    for (const test::JpegRecipe &recipe : recipes) {
        const std::vector<std::uint8_t> file = test::compressedJpeg(recipe);
        const std::vector<test::JpegSegment> segments = test::segmentsOf(file);
        const std::size_t from = test::startOfScanUnit(segments, test::nthScan(segments, 0));
        for (std::size_t at = segments[from].offset; at < file.size(); ++at)
            for (const int flip : {0x01, 0x80, 0x100}) {
                SCOPED_TRACE(recipe.name + ", byte " + std::to_string(at) +
                             (flip == 0x100 ? " the end" : ", flipped " + std::to_string(flip)));
                std::vector<std::uint8_t> bytes = file;
                if (flip == 0x100)
                    bytes.resize(at);
                else
                    bytes[at] = std::uint8_t(bytes[at] ^ flip);
                expectLibjpegsPicture(bytes);
                if (HasFailure())
                    return;
            }
    }
}

// decodeJpeg with a follower of its rows: the picture decodeJpeg alone gives, and where the
// follower is told it saw the whole picture, the rows it saw are the picture's, each once.
bool followedRowsArePicture(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> seen;
    bool followed = false;
    const std::optional<Picture> ours = decodeJpeg(
        bytes, [&](std::span<const std::uint8_t> rows) { seen.insert(seen.end(), rows.begin(), rows.end()); },
        followed);
    const std::optional<Picture> alone = decodeJpeg(bytes);
    EXPECT_EQ(ours.has_value(), alone.has_value());
    if (ours && alone) {
        EXPECT_TRUE(ours->pixels == alone->pixels) << "the pixels differ";
    }
    if (followed) {
        EXPECT_TRUE(ours.has_value());
        EXPECT_TRUE(ours && std::ranges::equal(seen, ours->pixels))
            << "the rows followed are not the picture";
    }
    return followed;
}

TEST(JpegDecoder, AFollowerSeesEachRowOnceOrIsToldItDidNotSeeThePicture)
{
    // A progressive file whose decode at once gives up part way has given rows already; libjpeg
    // alone then decodes it, without the follower.
    const std::vector<std::pair<int, int>> s420{{2, 2}, {1, 1}, {1, 1}};
    const std::vector<std::uint8_t> file = test::compressedJpeg(
        {.name = "progressive", .width = 24, .height = 48, .sampling = s420, .quality = 90});
    const std::vector<test::JpegSegment> segments = test::segmentsOf(file);
    int wholes = 0;
    for (std::size_t at = segments[test::nthScan(segments, 1)].offset; at < file.size(); ++at)
        for (const int flip : {0x01, 0x80}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " flipped " << flip);
            std::vector<std::uint8_t> bytes = file;
            bytes[at] = std::uint8_t(bytes[at] ^ flip);
            wholes += followedRowsArePicture(bytes) ? 1 : 0;
            if (HasFailure())
                return;
        }
    EXPECT_GT(wholes, 0);
    for (const char *name : {"images/jpg/peacock.default.jpeg", "images/jpg/peacock.progressive.jpeg",
                             "images/jpg/pil_sample_cmyk.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(followedRowsArePicture(orvell::test::fileBytesOf(orvell::test::testData(name))));
    }
    for (const char *name : {"images/jpg/peacock.grayscale.jpeg", "images/jpg/hopper_orientation_6.jpg",
                             "images/jpg/testimgari.jpg", "malformed/peacock.default.truncated.jpeg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(followedRowsArePicture(orvell::test::fileBytesOf(orvell::test::testData(name))));
    }
}

TEST(JpegDecoder, DecodesALargeProgressiveJpegAsLibjpegDoesHeldToOneCore)
{
    const orvell::test::HeldToOneCore held;
    expectLibjpegsPicture(orvell::test::fileBytesOf(orvell::test::testData("photos/Volna-5120x2880.jpg")));
}

} // namespace
} // namespace orvell::kit
