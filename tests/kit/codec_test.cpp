/*
 * Tests encodePicture, decodePicture and declaredPixelCount through real files: pictures made here
 * are stored in a temporary folder and loaded again, and sample files from the test data are
 * loaded and compared with known facts. Helpers build pictures whose content exposes particular
 * mistakes, and others read raw JPEG, TIFF and BMP bytes, so that a store is not judged by the
 * kit's own decoder alone. Refusals are checked by their KitError code and, for stores, by what is
 * left in the folder. Some tests change the working directory of the process and must put it back
 * before they go on.
 */
#include "kit/codec.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <Magick++.h>
#include <gtest/gtest.h>

#include "kit/kiterror.h"
#include "kit/magickruntime.h"
#include "support/tempfolder.h"
#include "support/testdata.h"

namespace orvell::kit {
namespace {

using test::testData;
using test::testDataFiles;

// One output format: the code given to encodePicture, the file name used for it, and whether the
// pixels must come back exactly or only closely.
struct FormatCase {
    int code;
    const char *name;
    bool lossless;
};

// Some tests pick entries by index, such as kFormats[5] for JPEG and kFormats[4] for PCX, so a
// change of order here must be followed there.
constexpr FormatCase kFormats[] = {
    {kFormatTiff, "picture.tif", true}, {kFormatTga, "picture.tga", true},
    {kFormatBmp, "picture.bmp", true},  {kFormatDib, "picture.dib", true},
    {kFormatPcx, "picture.pcx", true},  {kFormatJpeg, "picture.jpg", false},
};

// Smooth colour ramps, so that JPEG stays close and no two neighbours are equal.
Picture colourRamp(int width, int height)
{
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red runs from 40 to 220 across and green from 30 to 230 down, while blue stays
            // within 141 to 200, so nothing overflows a byte. The max keeps a picture one pixel
            // wide or high from dividing by zero.
            std::uint8_t *p = picture.row(y) + 3 * x;
            p[0] = std::uint8_t(40 + x * 180 / std::max(width - 1, 1));
            p[1] = std::uint8_t(30 + y * 200 / std::max(height - 1, 1));
            p[2] = std::uint8_t(200 - (x + y) % 60);
        }
    return picture;
}

// A picture whose pixels use only every other palette entry, so unused entries must survive too.
Picture palettised(int width, int height, int entries)
{
    Palette palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back({std::uint8_t(255 - i), std::uint8_t(i * 7 % 256), std::uint8_t(i / 2 + 40)});
    // Red differs in each entry, so no two colours are equal, and blue is at least 40, so none is
    // black. A palette that comes back shorter or in another order therefore shows up.
    Picture picture = makePalettised(width, height, palette);
    // With an even number of entries only the even indices occur: 12 entries give 0, 2, 4, 6, 8,
    // 10 and then 0 again. With 2 entries each pixel is 0.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = std::uint8_t(i * 2 % std::size_t(entries));
    return picture;
}

Picture greyPalettised(int width, int height)
{
    Palette palette;
    // Entry i is the grey level i, so a pixel's index is also its brightness.
    for (int i = 0; i < 256; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    Picture picture = makePalettised(width, height, palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = std::uint8_t((x * 4 + y * 2) % 256);
    return picture;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A function that returns a value cannot use ASSERT, so a file that does not open is recorded
    // as a failure and the caller goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The number of colour components the frame header of a JPEG declares, or 0 if none is found.
int jpegComponents(const QByteArray &jpeg)
{
    // The walk starts after the two-byte start marker and goes from segment to segment. It stops
    // at the first byte that is not 0xFF, or when fewer than ten bytes are left, so the read at
    // offset 9 stays inside the array.
    for (qsizetype at = 2; at + 9 < jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF;) {
        const int marker = std::uint8_t(jpeg[at + 1]);
        // In a frame header the marker and length take 4 bytes, the precision 1, and the height
        // and width 2 each, which puts the component count at offset 9.
        if (marker >= 0xC0 && marker <= 0xC3)
            return std::uint8_t(jpeg[at + 9]);
        // The length is big-endian and counts its own two bytes but not the marker's, hence the
        // extra 2.
        at += 2 + (std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]));
    }
    return 0;
}

double meanDifference(const Picture &a, const Picture &b)
{
    // The result is the mean absolute difference per channel: pictures that differ by 3 in red
    // alone, at each pixel, give 1.0. The loops follow the size of a, so b must be at least as
    // wide and as high.
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.colourAt(x, y);
            const Rgb q = b.colourAt(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * double(a.pixelCount()));
}

std::size_t countPixels(const Picture &picture, bool (*matches)(Rgb))
{
    std::size_t count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += matches(picture.colourAt(x, y)) ? 1 : 0;
    return count;
}

bool isReddish(Rgb c)
{
    // The limits are loose on purpose of use with JPEG, where a pure red does not come back as
    // exactly 255, 0, 0. Colours between the limits match none of the three predicates.
    return c.r > 180 && c.g < 90 && c.b < 90;
}
bool isBluish(Rgb c)
{
    return c.b > 180 && c.r < 90 && c.g < 90;
}
bool isCyanish(Rgb c)
{
    return c.r < 90 && c.g > 180 && c.b > 180;
}

bool isGreyRamp(const Palette &palette)
{
    // A shorter ramp is refused even if its entries are right, since callers rely on an index
    // being equal to its grey level over the full range.
    if (palette.size() != 256)
        return false;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (!(palette[i] == Rgb{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)}))
            return false;
    return true;
}

// Runs an operation that must fail with one KitError code.
template <typename Operation> void expectKitError(Operation operation, KitErrorCode expected)
{
    try {
        operation();
        // Reached only when the operation returned normally. An exception of another type is not
        // caught here and fails the test in GoogleTest.
        ADD_FAILURE() << "no KitError";
    } catch (const KitError &error) {
        EXPECT_EQ(error.code(), expected) << error.what();
        // Besides the code, the number that the error reports must lie in the range kept for the
        // kit.
        EXPECT_TRUE(isKitErrorNumber(error.number()));
    }
}

// Loads a picture or fails with a KitError in range; anything else fails the test.
void expectLoadsOrKitError(const QString &path)
{
    try {
        const Picture picture = decodePicture(path);
        EXPECT_GT(picture.width, 0);
        // The pixel array must have exactly the size that the row length and height call for, with
        // nothing missing and nothing left over.
        EXPECT_EQ(picture.pixels.size(), picture.rowBytes() * std::size_t(picture.height));
        if (picture.hasPalette()) {
            for (std::uint8_t index : picture.pixels)
                ASSERT_LT(index, picture.palette.size());
        }
    } catch (const KitError &error) {
        EXPECT_TRUE(isKitErrorNumber(error.number())) << error.what();
    }
}

// One row of the README tables: the full path of the picture, and the word that says whether it
// must load or may be refused.
struct ListedPicture {
    QString path;
    QString expect;
};

// The pictures of tests/data/images/*/ with their must or may from the README tables.
std::vector<ListedPicture> listedPictures()
{
    QFile readme(testData("README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<ListedPicture> listed;
    QString folder;
    QTextStream in(&readme);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A heading sets the folder for the rows below it, up to the first space. Since the name
        // is appended directly, the heading has to give the folder with its closing slash, as in
        // "## images/bmp/".
        if (line.startsWith(QLatin1String("## ")))
            folder = line.mid(3).section(QLatin1Char(' '), 0, 0);
        // Picture rows begin with a name in backquotes, which leaves out the title and ruler rows
        // of each table.
        if (!folder.startsWith(QLatin1String("images/")) || !line.startsWith(QLatin1String("| `")))
            continue;
        // The leading bar makes cells[0] empty, so cells[1] is the first column and cells[6] the
        // sixth. Six columns between outer bars split into 8 parts, the least that is accepted.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 8)
            continue;
        const QString name = cells[1].trimmed().remove(QLatin1Char('`'));
        listed.push_back({testData(folder + name), cells[6].trimmed()});
    }
    return listed;
}

// Gives each test its temporary folder, along with the decoys for the name tests and a store
// followed by a load.
class CodecTest : public test::TempFolderTest {
protected:
    // Files a misread name would reach instead: a picture that is not the one named, an MSL
    // script that would write a marker, and the file the pipe command would make.
    void createDecoys(const QString &sub)
    {
        // x.bmp and x.bmp.keep start with the same bytes, so comparing them later shows whether
        // x.bmp was overwritten. The content is pal4.bmp, while the reading test stores pal8.bmp
        // under the hostile name, so loading the wrong file gives other pixels.
        const QByteArray other = fileBytes(testData("images/bmp/pal4.bmp"));
        createFile(sub + "/x.bmp.keep", other);
        createFile(sub + "/x.bmp", other);
        createFile(sub + "/a.bmp", "<?xml version=\"1.0\"?>\n<image><read filename=\"x.bmp\"/>"
                                   "<write filename=\"marker.png\"/></image>\n");
    }

    Picture roundTrip(const Picture &picture, const FormatCase &format, int compression = 0)
    {
        // The file stays in the folder under the format's name, so a test can look at its raw
        // bytes afterwards. A second round trip in the same format replaces it.
        const QString file = path(QString::fromLatin1(format.name));
        encodePicture(file, picture, format.code, compression);
        return decodePicture(file);
    }
};

TEST_F(CodecTest, TrueColourRoundTripsInEveryFormat)
{
    // A row of 37 pixels takes 111 bytes, which is no multiple of 4, so a mistake in BMP row
    // padding would shift the rows.
    const Picture picture = colourRamp(37, 21);
    for (const FormatCase &format : kFormats) {
        SCOPED_TRACE(format.name);
        const Picture back = roundTrip(picture, format);
        ASSERT_EQ(back.width, picture.width);
        ASSERT_EQ(back.height, picture.height);
        EXPECT_EQ(back.bitsPerPixel, 24);
        if (format.lossless)
            EXPECT_EQ(back.pixels, picture.pixels);
        else
            EXPECT_LT(meanDifference(back, picture), 4.0);
    }
}

TEST_F(CodecTest, PalettisedRoundTripsInEveryLosslessFormat)
{
    // Palettes of 2, 12 and 200 entries fit in 1, 4 and 8 bits. At those depths 13 pixels end
    // inside a byte, and 29 bytes need padding to 32 in a BMP, so the ends of rows are tested too.
    const Picture pictures[] = {palettised(13, 7, 2), palettised(13, 7, 12), palettised(29, 11, 200)};
    for (const FormatCase &format : kFormats) {
        if (!format.lossless)
            continue;
        for (const Picture &picture : pictures) {
            SCOPED_TRACE(std::string(format.name) + ", " + std::to_string(picture.palette.size()) +
                         " entries");
            const Picture back = roundTrip(picture, format);
            ASSERT_EQ(back.width, picture.width);
            ASSERT_EQ(back.height, picture.height);
            EXPECT_EQ(back.bitsPerPixel, picture.bitsPerPixel);
            EXPECT_EQ(back.palette, picture.palette);
            EXPECT_EQ(back.pixels, picture.pixels);
        }
    }
}

TEST_F(CodecTest, PaletteOf236EntriesKeepsEveryEntry)
{
    Picture picture = palettised(4, 4, 236);
    // The indices take in both ends of the palette, 0 and 235, so a shift or a cut anywhere
    // changes a pixel or the entry count.
    picture.pixels = {0, 1, 2, 3, 50, 51, 52, 53, 100, 101, 102, 103, 232, 233, 234, 235};
    for (const FormatCase &format : kFormats) {
        if (format.code != kFormatBmp && format.code != kFormatTiff && format.code != kFormatDib &&
            format.code != kFormatTga)
            continue;
        SCOPED_TRACE(format.name);
        const Picture back = roundTrip(picture, format);
        ASSERT_EQ(back.palette.size(), 236u);
        EXPECT_EQ(back.palette, picture.palette);
        EXPECT_EQ(back.pixels, picture.pixels);
    }
}

TEST_F(CodecTest, TiffAndPcxDropOnlyTrailingUnusedBlackEntries)
{
    // Their colour maps always hold 2^bits entries, padded with black: unused black entries at
    // the end cannot be told from that padding. BMP and TGA store the entry count and keep them.
    Picture picture = palettised(8, 2, 20);
    // Entries 17 to 19 are black but only 17 is used, by the first pixel. TIFF and PCX may drop 18
    // and 19 and must keep 17, because a pixel refers to it, which leaves 18 entries of the 20.
    picture.palette[17] = picture.palette[18] = picture.palette[19] = Rgb{0, 0, 0};
    std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t(3));
    picture.pixels[0] = 17;
    const struct {
        FormatCase format;
        std::size_t entries;
    } cases[] = {{kFormats[0], 18}, {kFormats[4], 18}, {kFormats[1], 20}, {kFormats[2], 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.name);
        const Picture back = roundTrip(picture, c.format);
        EXPECT_EQ(back.palette.size(), c.entries);
        EXPECT_EQ(back.pixels, picture.pixels);
    }
}

TEST_F(CodecTest, JpegWidensColourPalettesAndKeepsGreyOnesGrey)
{
    // JPEG has no palette, so 40 colours have to come back as 24-bit pixels, while a palette of
    // greys can be stored as one grey channel.
    const Picture colour = roundTrip(palettised(24, 16, 40), kFormats[5]);
    EXPECT_EQ(colour.bitsPerPixel, 24);

    const Picture picture = greyPalettised(48, 32);
    const Picture grey = roundTrip(picture, kFormats[5], 95);
    EXPECT_EQ(grey.bitsPerPixel, 8);
    EXPECT_TRUE(isGreyRamp(grey.palette));
    EXPECT_LT(meanDifference(grey, picture), 3.0);
    // The decoded picture alone would not tell a grey JPEG from a colour one with equal channels,
    // so the component count is read from the file that roundTrip left behind.
    EXPECT_EQ(jpegComponents(fileBytes(path("picture.jpg"))), 1);
}

TEST_F(CodecTest, DibIsTheBmpWithoutItsFileHeader)
{
    const Picture picture = palettised(9, 5, 12);
    encodePicture(path("a.bmp"), picture, kFormatBmp, 0);
    encodePicture(path("a.dib"), picture, kFormatDib, 0);
    const QByteArray bmp = fileBytes(path("a.bmp"));
    const QByteArray dib = fileBytes(path("a.dib"));
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // 0x28 is 40, the size of the info header in little-endian order. The explicit length of 4 is
    // needed because the literal contains zero bytes, at which a plain C string would end.
    EXPECT_EQ(dib.left(4), QByteArray("\x28\x00\x00\x00", 4));
    EXPECT_EQ(dib, bmp.mid(14));
    const Picture back = decodePicture(path("a.dib"));
    EXPECT_EQ(back.palette, picture.palette);
    EXPECT_EQ(back.pixels, picture.pixels);
}

TEST_F(CodecTest, LowerJpegQualityGivesSmallerFile)
{
    // For JPEG the compression argument is the quality, so the same picture is stored at 20, at 95
    // and at the special value 0.
    const Picture picture = colourRamp(160, 120);
    encodePicture(path("q20.jpg"), picture, kFormatJpeg, 20);
    encodePicture(path("q95.jpg"), picture, kFormatJpeg, 95);
    encodePicture(path("q0.jpg"), picture, kFormatJpeg, 0);
    const qint64 q20 = QFileInfo(path("q20.jpg")).size();
    const qint64 q95 = QFileInfo(path("q95.jpg")).size();
    EXPECT_LT(q20, q95);
    EXPECT_GT(QFileInfo(path("q0.jpg")).size(), q95); // 0 means the best quality, 100
}

TEST_F(CodecTest, LzwTiffIsSmallerOnAFlatPicture)
{
    // One colour throughout makes 60000 bytes of pixels that repeat, which LZW must bring to less
    // than a quarter of the plain file. Compression 1 selects LZW for TIFF, and 0 stores the
    // pixels as they are.
    const Picture flat = makeTrueColour(200, 100, {10, 120, 230});
    encodePicture(path("plain.tif"), flat, kFormatTiff, 0);
    encodePicture(path("lzw.tif"), flat, kFormatTiff, 1);
    EXPECT_LT(QFileInfo(path("lzw.tif")).size() * 4, QFileInfo(path("plain.tif")).size());
    EXPECT_EQ(decodePicture(path("lzw.tif")).pixels, decodePicture(path("plain.tif")).pixels);
}

// The bytes between the end of a one-strip little-endian TIFF's strip and its first directory,
// or an empty array when the file has another layout.
QByteArray bytesBeforeFirstDirectory(const QByteArray &tiff)
{
    // The casts to an unsigned byte matter where char is signed: 0xA5 would otherwise be widened
    // to a negative number and spoil the bits above it.
    const auto u16 = [&](qsizetype at) {
        return std::uint32_t(std::uint8_t(tiff[at]) | std::uint8_t(tiff[at + 1]) << 8);
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    if (tiff.size() < 8 || !tiff.startsWith("II"))
        return {};
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory.
    const std::uint32_t directory = u32(4);
    std::uint32_t stripOffset = 0;
    std::uint32_t stripBytes = 0;
    for (std::uint32_t i = 0, entries = u16(directory); i < entries; ++i) {
        // A directory is a two-byte count followed by entries of 12 bytes: tag at 0, type at 2,
        // value count at 4 and value at 8.
        const qsizetype entry = directory + 2 + 12 * i;
        // Type 3 is a 16-bit value, which fills only the first two bytes of the value field, so
        // reading four would take in bytes that do not belong to it.
        const std::uint32_t value = u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
        // With more than one value the field may hold an offset in place of the value itself.
        // Skipping such entries also leaves stripBytes at 0 for a file with several strips, which
        // then gives an empty result.
        if (u32(entry + 4) != 1)
            continue;
        // Tag 273 is the strip's offset and 279 its length in bytes.
        if (u16(entry) == 273)
            stripOffset = value;
        if (u16(entry) == 279)
            stripBytes = value;
    }
    const std::uint32_t stripEnd = stripOffset + stripBytes;
    // A strip that ends at the directory leaves no gap, and one that lies behind it is another
    // layout. Either way there is nothing to check.
    if (stripBytes == 0 || stripEnd >= directory)
        return {};
    return tiff.mid(stripEnd, directory - stripEnd);
}

// libtiff pads an odd-length strip by seeking past it; the pad must be a zero, never stale memory.
TEST_F(CodecTest, LzwTiffPaddingIsZero)
{
    int padded = 0;
    for (int width = 1; width <= 12; ++width) {
        // Fills 64 KiB with 0xA5 and gives it back just before the store, so that a buffer
        // allocated later and not cleared is likely to contain that byte where the padding should
        // be zero.
        std::vector<std::uint8_t> stale(1 << 16, 0xA5);
        stale.clear();
        stale.shrink_to_fit();
        encodePicture(path("padded.tif"), colourRamp(width, 3), kFormatTiff, 1);
        const QByteArray gap = bytesBeforeFirstDirectory(fileBytes(path("padded.tif")));
        // Not each width leaves a gap, and an empty gap passes the comparison below. Counting the
        // others lets the last check make sure that padding was really seen at least once.
        padded += gap.isEmpty() ? 0 : 1;
        EXPECT_EQ(gap, QByteArray(gap.size(), '\0')) << "width " << width;
    }
    EXPECT_GT(padded, 0);
}

TEST_F(CodecTest, RefusedStoresCreateNoFile)
{
    const Picture picture = colourRamp(8, 8);
    const QString missing = path("no such folder/out.bmp");
    expectKitError([&] { encodePicture(missing, picture, kFormatBmp, 0); }, KitErrorCode::DestinationMissing);
    EXPECT_FALSE(QFileInfo::exists(path("no such folder")));
    // None of these codes names an output format, and the refusal must come before a file is made.
    for (int code : {0, 4, 10, -1}) {
        SCOPED_TRACE(code);
        expectKitError([&] { encodePicture(path("out.x"), picture, code, 0); },
                       KitErrorCode::UnsupportedOutputFormat);
    }
    // Each pair joins a known format with a compression it does not take. JPEG refuses 4 as well
    // as 101, although 0, 20, 90 and 95 are used elsewhere here.
    const struct {
        int code;
        int compression;
    } badCompressions[] = {{kFormatTiff, 2}, {kFormatJpeg, 4}, {kFormatJpeg, 101}, {kFormatBmp, 1},
                           {kFormatPcx, 3},  {kFormatPng, 9},  {kFormatGif, 1}};
    for (const auto &c : badCompressions) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.compression));
        expectKitError([&] { encodePicture(path("out.x"), picture, c.code, c.compression); },
                       KitErrorCode::InvalidCompression);
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(CodecTest, InvalidPicturesAreRefused)
{
    // Each picture below departs from a valid one in one place. This one has 47 bytes of the 48
    // that 4 by 4 pixels of 3 bytes need.
    Picture shortPixels = colourRamp(4, 4);
    shortPixels.pixels.pop_back();
    Picture badIndex = palettised(4, 4, 12);
    // With 12 entries the last valid index is 11, so 12 is the smallest one that must be refused.
    badIndex.pixels[5] = 12;
    Picture badDepth = palettised(4, 4, 4);
    // Four entries would fit in 2 bits, so it is the depth itself that is refused and not the
    // number of colours.
    badDepth.bitsPerPixel = 2;
    Picture tooManyEntries = palettised(4, 4, 12);
    // One bit can index 2 entries and the palette has 12. The pixels all lie within the palette,
    // so the index check would not catch this.
    tooManyEntries.bitsPerPixel = 1;
    Picture noPalette = palettised(4, 4, 12);
    // With the palette gone each index is out of range as well, yet the expected code is
    // NoPalette, so that check has to come before the one on the indices.
    noPalette.palette.clear();
    const struct {
        const char *name;
        Picture picture;
        KitErrorCode code;
    } cases[] = {
        {"empty", Picture{}, KitErrorCode::InvalidSize},
        {"short pixels", shortPixels, KitErrorCode::InvalidPicture},
        {"index past palette", badIndex, KitErrorCode::InvalidPicture},
        {"2 bits", badDepth, KitErrorCode::InvalidDepth},
        {"12 entries at 1 bit", tooManyEntries, KitErrorCode::InvalidColourCount},
        {"no palette", noPalette, KitErrorCode::NoPalette},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectKitError([&] { encodePicture(path("out.bmp"), c.picture, kFormatBmp, 0); }, c.code);
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(CodecTest, FailedStoreLeavesTheOldFileIntact)
{
    const QByteArray original("the old picture");
    const QString target = createFile("keep.jpg", original);
    // JPEG cannot be wider than 65500 pixels; GraphicsMagick finds that out while encoding,
    // after the temporary file beside the target has been made.
    const Picture tooWide = makeTrueColour(65501, 1, {1, 2, 3});
    expectKitError([&] { encodePicture(target, tooWide, kFormatJpeg, 90); }, KitErrorCode::WriteFailed);
    EXPECT_EQ(fileBytes(target), original);
    // The folder must hold only the old file, so the temporary one has to be removed when the
    // encoder fails.
    EXPECT_EQ(entries(), QStringList{"keep.jpg"});
}

TEST_F(CodecTest, StoreReplacesAnExistingFile)
{
    const QString target = createFile("over.bmp", "old bytes");
    const Picture picture = colourRamp(5, 3);
    encodePicture(target, picture, kFormatBmp, 0);
    // The old content was no picture, so equal pixels prove that the new bytes took its place, and
    // the folder listing below shows that no temporary file stayed behind.
    EXPECT_EQ(decodePicture(target).pixels, picture.pixels);
    EXPECT_EQ(entries(), QStringList{"over.bmp"});
}

TEST_F(CodecTest, EveryMustPictureLoadsAndMayPicturesLoadOrFailCleanly)
{
    const std::vector<ListedPicture> listed = listedPictures();
    // Guards against a README whose tables no longer match the parser: with few or no rows the
    // loop would pass without testing much.
    ASSERT_GE(listed.size(), 250u);
    int must = 0;
    for (const ListedPicture &picture : listed) {
        SCOPED_TRACE(picture.path.toStdString());
        ASSERT_TRUE(QFileInfo::exists(picture.path));
        if (picture.expect == QLatin1String("must")) {
            ++must;
            // The error is caught for each picture, so that one refusal is reported and the rest
            // are still tried.
            try {
                const Picture loaded = decodePicture(picture.path);
                EXPECT_GT(loaded.pixelCount(), 0u);
            } catch (const KitError &error) {
                ADD_FAILURE() << error.what();
            }
        } else {
            EXPECT_EQ(picture.expect, QLatin1String("may"));
            expectLoadsOrKitError(picture.path);
        }
    }
    EXPECT_GE(must, 200);
}

TEST_F(CodecTest, PhotosLoadAtTheirSize)
{
    const QStringList photos = testDataFiles("photos");
    ASSERT_EQ(photos.size(), 10);
    for (const QString &photo : photos) {
        SCOPED_TRACE(photo.toStdString());
        const Picture picture = decodePicture(photo);
        // The photo names end in their size, so for a name like "a-640x480.jpg" the part after the
        // last hyphen is 640x480.
        const QString size = QFileInfo(photo).completeBaseName().section(QLatin1Char('-'), -1);
        EXPECT_EQ(QString("%1x%2").arg(picture.width).arg(picture.height), size);
        // A greyscale JPEG comes in as 8 bits a pixel with the grey palette.
        EXPECT_EQ(picture.bitsPerPixel, photo.contains(QStringLiteral("-grey-")) ? 8 : 24);
    }
}

TEST_F(CodecTest, MalformedFilesNeverCrash)
{
    const QStringList files = testDataFiles("malformed");
    // An empty or missing folder would otherwise let the loop pass with nothing tested. Loading is
    // allowed as well as refusing, as long as the result is consistent.
    ASSERT_GE(files.size(), 90);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        expectLoadsOrKitError(file);
    }
}

TEST_F(CodecTest, PaletteFilesKeepTheirPaletteEntryForEntry)
{
    // 252 and 12 are fewer than 8 and 4 bits allow, so the entry count has to come from the file
    // and must not be rounded up to 256 or 16.
    const struct {
        const char *file;
        int bits;
        std::size_t entries;
    } cases[] = {{"pal8.bmp", 8, 252}, {"pal4.bmp", 4, 12}, {"pal1.bmp", 1, 2}, {"pal8os2.bmp", 8, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = testData(QString("images/bmp/") + c.file);
        const Picture picture = decodePicture(file);
        EXPECT_EQ(picture.bitsPerPixel, c.bits);
        ASSERT_EQ(picture.palette.size(), c.entries);
        // The palette as the file stores it: after the headers, BGR with 4 bytes an entry (3
        // for the OS/2 core header).
        const QByteArray bytes = fileBytes(file);
        // The info header starts behind the 14-byte file header with its own size. The low byte is
        // enough for headers shorter than 256 bytes.
        const int headerSize = int(std::uint8_t(bytes[14]));
        const int entrySize = headerSize == 12 ? 3 : 4;
        for (std::size_t i = 0; i < c.entries; ++i) {
            // With a 40-byte header entry 2 starts at 14 + 40 + 8 = 62, and with the 12-byte core
            // header at 14 + 12 + 6 = 32.
            const auto at = 14 + headerSize + int(i) * entrySize;
            const Rgb stored{std::uint8_t(bytes[at + 2]), std::uint8_t(bytes[at + 1]),
                             std::uint8_t(bytes[at])};
            ASSERT_EQ(picture.palette[i], stored) << "entry " << i;
        }
    }
}

TEST_F(CodecTest, GreyFilesLoadAsEightBitGrey)
{
    for (const char *file :
         {"jpg/hopper_gray.jpg", "jpg/peacock.grayscale.jpeg", "png/basn0g08.png", "png/basn0g16.png",
          "tif/16bit.cropped.tif", "tif/flower-minisblack-16.tif", "tif/ladoga.tif", "tga/ubw8.tga"}) {
        SCOPED_TRACE(file);
        const Picture picture = decodePicture(testData(QString("images/") + file));
        EXPECT_EQ(picture.bitsPerPixel, 8);
        EXPECT_TRUE(isGreyRamp(picture.palette));
    }
    // The same flower at 8 and at 16 bits a sample: 16-bit samples are scaled, not cut.
    const Picture eight = decodePicture(testData("images/tif/flower-minisblack-08.tif"));
    const Picture sixteen = decodePicture(testData("images/tif/flower-minisblack-16.tif"));
    ASSERT_EQ(eight.pixels.size(), sixteen.pixels.size());
    // Under a grey ramp an index is its own brightness, so the pixel bytes can be compared
    // directly. The tolerance of 1 allows for rounding when 16 bits are scaled to 8.
    for (std::size_t i = 0; i < eight.pixels.size(); ++i)
        ASSERT_LE(std::abs(eight.pixels[i] - sixteen.pixels[i]), 1) << "pixel " << i;
}

TEST_F(CodecTest, HeaderlessDibsLoad)
{
    const Picture clipboard = decodePicture(testData("images/bmp/clipboard.dib"));
    EXPECT_EQ(clipboard.width, 296);
    EXPECT_EQ(clipboard.height, 176);
    const Picture dib = decodePicture(testData("images/bmp/im_input.dib"));
    EXPECT_EQ(dib.width, 70);
    EXPECT_EQ(dib.height, 46);
    // The same picture as the 24-bit BMP from the same suite.
    EXPECT_EQ(dib.pixels, decodePicture(testData("images/bmp/im_input24.bmp")).pixels);
}

TEST_F(CodecTest, ExifOrientationTurnsPhotosUpright)
{
    const Picture rotated = decodePicture(testData("images/jpg/hopper_orientation_6.jpg"));
    const Picture upright = decodePicture(testData("images/jpg/hopper.jpg"));
    ASSERT_EQ(rotated.width, upright.width);
    EXPECT_LT(meanDifference(rotated, upright), 10.0); // unturned it is about 75

    // A 40x20 JPEG, red in the top-left quarter, with orientation 6: shown turned a quarter
    // clockwise, 20x40, red in the top-right quarter.
    Picture stored = makeTrueColour(40, 20, {0, 0, 255});
    // Red covers columns 0 to 19 and rows 0 to 9. Green is 0 in both colours, so only red and blue
    // need changing.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint8_t *p = stored.row(y) + 3 * x;
            p[0] = 255;
            p[2] = 0;
        }
    encodePicture(path("plain.jpg"), stored, kFormatJpeg, 95);
    // An APP1 segment with the smallest Exif block: its length 0x22 is 34, the 36 bytes less the
    // marker. The little-endian TIFF part has one directory entry, tag 0x0112 of type 3 with the
    // value 6, and no further directory.
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\x00\x00"
                          "II\x2A\x00\x08\x00\x00\x00"
                          "\x01\x00"
                          "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                          "\x00\x00\x00\x00",
                          36);
    const QByteArray plain = fileBytes(path("plain.jpg"));
    // The segment goes right behind the two-byte start marker, ahead of the segments that the
    // encoder wrote.
    createFile("turned.jpg", plain.left(2) + exif + plain.mid(2));
    const Picture turned = decodePicture(path("turned.jpg"));
    ASSERT_EQ(turned.width, 20);
    ASSERT_EQ(turned.height, 40);
    // Turning clockwise sends stored (x, y) to (19 - y, x). So (15, 5) comes from (5, 4) in the
    // red quarter, while (5, 5) comes from (5, 14) and (15, 30) from (30, 4), both blue.
    EXPECT_TRUE(isReddish(turned.colourAt(15, 5)));
    EXPECT_TRUE(isBluish(turned.colourAt(5, 5)));
    EXPECT_TRUE(isBluish(turned.colourAt(15, 30)));
}

TEST_F(CodecTest, CmykJpegLoadsAsTrueColour)
{
    // Pillow's CMYK sample: red letters on black, stored as inverted Adobe CMYK.
    const Picture picture = decodePicture(testData("images/jpg/pil_sample_cmyk.jpg"));
    EXPECT_EQ(picture.bitsPerPixel, 24);
    // At least a fiftieth of the pixels must be red. Cyan is the complement of red, so a single
    // cyanish pixel would point to an inversion that was missed or done twice.
    EXPECT_GT(countPixels(picture, isReddish), picture.pixelCount() / 50);
    EXPECT_EQ(countPixels(picture, isCyanish), 0u);
}

TEST_F(CodecTest, MultiFrameFilesGiveTheirFirstFrame)
{
    const Picture gif = decodePicture(testData("images/gif/animated-red-blue.gif"));
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 48);
    EXPECT_GT(countPixels(gif, isReddish), 0u); // frame 0 says "RED"
    EXPECT_EQ(countPixels(gif, isBluish), 0u);

    // The test calls Magick++ directly from here on, so the library has to be started first and
    // not left to decodePicture.
    ensureMagick();
    for (const char *format : {"GIF", "TIFF"}) {
        SCOPED_TRACE(format);
        std::vector<Magick::Image> frames{Magick::Image(Magick::Geometry(6, 4), Magick::Color("red")),
                                          Magick::Image(Magick::Geometry(6, 4), Magick::Color("blue"))};
        for (Magick::Image &frame : frames)
            frame.magick(format);
        Magick::Blob blob;
        // The last argument joins the frames, so that both go into one blob and the file really
        // has a second picture to ignore.
        Magick::writeImages(frames.begin(), frames.end(), &blob, true);
        const QString file =
            createFile(QString("frames.") + format,
                       QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length())));
        const Picture first = decodePicture(file);
        // Each pixel has to be red: a blue one would mean that the second frame was taken or drawn
        // over the first.
        EXPECT_EQ(countPixels(first, isReddish), first.pixelCount());
    }
}

TEST_F(CodecTest, ValidFilesGraphicsMagickRejectsLoadAnyway)
{
    // Top-down 5-6-5 bit fields: the first stored row is the top one.
    const QString v4 = testData("images/bmp/V4_R5_G6_B5.bmp");
    const QByteArray bytes = fileBytes(v4);
    const Picture bitfields = decodePicture(v4);
    ASSERT_EQ(bitfields.width, 16);
    for (int x = 0; x < 16; ++x) {
        // 0x7A is 122, the 14-byte file header plus the 108-byte V4 header, and each pixel takes
        // two bytes.
        const auto at = 0x7A + 2 * x;
        const unsigned value = std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8);
        const Rgb pixel = bitfields.colourAt(x, 0);
        // Red has the top 5 bits, green the middle 6 and blue the low 5, each scaled to 255:
        // 0xF800 gives 255, 0, 0. The tolerances are about one step of each channel, 255 / 31 or 8
        // for red and blue and 255 / 63 or 4 for green.
        EXPECT_NEAR(pixel.r, int((value >> 11) * 255 / 31), 8) << x;
        EXPECT_NEAR(pixel.g, int(((value >> 5) & 63) * 255 / 63), 4) << x;
        EXPECT_NEAR(pixel.b, int((value & 31) * 255 / 31), 8) << x;
    }

    // Colour map entries 39..110: 72 entries.
    const Picture offsetMap = decodePicture(testData("images/tga/cmap_offset.tga"));
    EXPECT_EQ(offsetMap.palette.size(), 72u);

    for (const char *file : {"la.tga", "200x32_la_bl_rle.tga"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(decodePicture(testData(QString("images/tga/") + file)).pixelCount(), 0u);
    }

    // Stored right to left from the top; Pillow's test of it expects black at (90, 90).
    const Picture topRight = decodePicture(testData("images/tga/rgb32rle_top_right.tga"));
    EXPECT_EQ(topRight.colourAt(90, 90), (Rgb{0, 0, 0}));
    // Column 108 mirrors column 90 across 199 columns. It must not be black, so a row left in its
    // stored order would fail the check above.
    EXPECT_NE(topRight.colourAt(199 - 1 - 90, 90), (Rgb{0, 0, 0}));
}

TEST_F(CodecTest, ReservedAlphaBytesOfBmpAreIgnored)
{
    // bmpsuite's rgb32.bmp is rgb24.bmp with a zero fourth byte a pixel, not a transparent picture.
    EXPECT_EQ(decodePicture(testData("images/bmp/rgb32.bmp")).pixels,
              decodePicture(testData("images/bmp/rgb24.bmp")).pixels);
}

TEST_F(CodecTest, BadPathsAreKitErrors)
{
    // A missing path, a folder and a file that is no picture each have their own code. The .bmp
    // ending earns the text no other answer, and an empty file counts as an unsupported format.
    expectKitError([&] { (void)decodePicture(path("absent.bmp")); }, KitErrorCode::FileNotFound);
    expectKitError([&] { (void)decodePicture(createDir("folder.bmp")); }, KitErrorCode::NotAFile);
    const QString text = createFile("photo.bmp", "This is not a picture at all, just some words.\n");
    expectKitError([&] { (void)decodePicture(text); }, KitErrorCode::UnsupportedFormat);
    expectKitError([&] { (void)decodePicture(createFile("empty.bmp")); }, KitErrorCode::UnsupportedFormat);
}

TEST_F(CodecTest, FileNamesAreNeverFormatPrefixes)
{
    const QByteArray bmp = fileBytes(testData("images/bmp/pal8.bmp"));
    const Picture expected = decodePicture(testData("images/bmp/pal8.bmp"));
    // All four files hold the same BMP, so neither a prefix, a bracket nor another extension may
    // change what is loaded.
    for (const char *name : {"msl:x.bmp", "x[5].bmp", "gif:picture.png", "picture.txt"}) {
        SCOPED_TRACE(name);
        const Picture picture = decodePicture(createFile(name, bmp));
        EXPECT_EQ(picture.pixels, expected.pixels);
    }
}

// Names a picture might carry that GraphicsMagick would read as a command, a coder, a frame
// selection or a wildcard if it were given them.
constexpr const char *kHostileNames[] = {"|touch x.bmp", "msl:a.bmp", "x[5].bmp", "*.bmp"};

// What a folder of decoys holds once the one named file is added, sorted as entries() is.
QStringList decoysAnd(const QString &name)
{
    // marker.png is not in the list, so a script that was run and wrote its file would show up as
    // an extra entry.
    QStringList names{name, "a.bmp", "x.bmp", "x.bmp.keep"};
    names.sort();
    return names;
}

TEST_F(CodecTest, HostileNamesAreReadAsThemselves)
{
    const QByteArray bmp = fileBytes(testData("images/bmp/pal8.bmp"));
    const Picture expected = decodePicture(testData("images/bmp/pal8.bmp"));
    // The working directory belongs to the whole process, so it is put back after each name,
    // before the next one and before later tests.
    const QString before = QDir::currentPath();
    for (const char *name : kHostileNames) {
        SCOPED_TRACE(name);
        // The folder is named by a number, so its own name brings in no bar, colon, bracket or
        // star that could affect the result.
        const QString sub = QString::number(qHash(QString(name)));
        createDir(sub);
        createDecoys(sub);
        createFile(sub + "/" + name, bmp);
        ASSERT_TRUE(QDir::setCurrent(path(sub)));
        // Once as the full path the run passes, once relative, where a leading "|" or a prefix
        // would count.
        EXPECT_EQ(decodePicture(path(sub + "/" + name)).pixels, expected.pixels);
        EXPECT_EQ(decodePicture(QString(name)).pixels, expected.pixels);
        ASSERT_TRUE(QDir::setCurrent(before));
        EXPECT_EQ(entries(sub), decoysAnd(name));
        EXPECT_EQ(fileBytes(path(sub + "/x.bmp")), fileBytes(path(sub + "/x.bmp.keep")));
    }
}

TEST_F(CodecTest, HostileNamesAreStoredAsThemselves)
{
    const Picture picture = palettised(9, 5, 12);
    const QString before = QDir::currentPath();
    for (const FormatCase &format : kFormats) {
        for (const char *name : kHostileNames) {
            SCOPED_TRACE(std::string(format.name) + " as " + name);
            // The format's name is part of the hash because each hostile name comes round once for
            // each format, and every store needs a folder with fresh decoys.
            const QString sub = QString::number(qHash(QString(name) + format.name));
            createDir(sub);
            createDecoys(sub);
            ASSERT_TRUE(QDir::setCurrent(path(sub)));
            encodePicture(QString(name), picture, format.code, 0);
            ASSERT_TRUE(QDir::setCurrent(before));
            EXPECT_EQ(entries(sub), decoysAnd(name));
            // Only the width is compared, since the formats include JPEG, which does not give the
            // pixels back exactly.
            EXPECT_EQ(decodePicture(path(sub + "/" + name)).width, picture.width);
            EXPECT_EQ(fileBytes(path(sub + "/x.bmp")), fileBytes(path(sub + "/x.bmp.keep")));
        }
    }
}

TEST_F(CodecTest, BytesOfAnotherFormatFurtherOnDoNotChooseTheCoder)
{
    // GraphicsMagick, told only the format, still looks for signatures: "DICM" at byte 128
    // sent this TGA to its DICOM coder.
    QByteArray tga = fileBytes(testData("images/tga/utc24.tga"));
    // Replacing four bytes keeps the length of the file and leaves its 18-byte header alone, so
    // the size must still be read as 128 by 128.
    tga.replace(128, 4, "DICM");
    const Picture picture = decodePicture(createFile("dicm.tga", tga));
    EXPECT_EQ(picture.width, 128);
    EXPECT_EQ(picture.height, 128);
}

TEST_F(CodecTest, ScriptsAndTextNamedAsPicturesAreRefused)
{
    // The contents are scripts or plain text under picture names, and each has to be refused by
    // what it contains.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"svg.bmp",
         "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>"},
        {"msl.tga", "<?xml version=\"1.0\"?><image><write filename=\"marker.png\"/></image>"},
        {"ps.pcx", "%!PS-Adobe-3.0\n(marker) (w) file closefile showpage\n"},
        {"mvg.dib", "viewbox 0 0 9 9\nimage over 0,0 0,0 'marker.png'\n"},
        {"txt.jpg", "text:marker.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectKitError([&] { (void)decodePicture(createFile(c.name, c.bytes)); },
                       KitErrorCode::UnsupportedFormat);
    }
    // A relative name in a script would be resolved against the working directory and not the
    // folder of the script, so both places are checked.
    EXPECT_FALSE(QFileInfo::exists(path("marker.png")));
    EXPECT_FALSE(QFileInfo::exists("marker.png"));
}

} // namespace
} // namespace orvell::kit

namespace orvell::kit {
namespace {

// The header's size sizes the work ahead of a batch's turn: it must be the size the picture has.
TEST(DeclaredPixelCount, IsTheDecodedSizeOfEveryPictureWhoseHeaderTellsIt)
{
    for (const QString folder : {"bmp", "gif", "jpg", "pcx", "png", "tga", "tif"}) {
        int told = 0;
        for (const QString &file : testDataFiles("images/" + folder)) {
            SCOPED_TRACE(file.toStdString());
            // Declared outside the try block so that the picture can still be compared afterwards.
            // Files that do not decode are passed over, as there is no size to compare with.
            std::optional<Picture> picture;
            try {
                picture = decodePicture(file);
            } catch (const KitError &) {
                continue;
            }
            // A header may leave the size untold, but a size that is told has to be right.
            if (const std::optional<std::uint64_t> declared = declaredPixelCount(file)) {
                EXPECT_EQ(*declared, picture->pixelCount());
                ++told;
            }
        }
        // Each folder must have at least one file whose size was told, or a function that always
        // returned nothing would pass.
        EXPECT_GT(told, 0) << folder.toStdString();
    }
}

TEST_F(CodecTest, DeclaredPixelCountIsNothingWhereNoHeaderTellsIt)
{
    const std::vector<std::uint8_t> png = test::fileBytesOf(testData("images/png/basn2c08.png"));
    // A PNG starts with 8 bytes of signature, 4 of chunk length, 4 of chunk type and 4 of width,
    // so 20 bytes end just before the height.
    createFile("cut.png", QByteArray(reinterpret_cast<const char *>(png.data()), 20));
    createFile("text.txt", "no picture");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.bmp")).constData(), 0600), 0);

    for (const char *name : {"cut.png", "text.txt", "fifo.bmp", "missing.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(declaredPixelCount(path(name)), std::nullopt); // a FIFO returns at once
    }
}

} // namespace
} // namespace orvell::kit
