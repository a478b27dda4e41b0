/*
 * Checks that a declared picture size is held against the limits and against the bytes present,
 * without the memory it asks for being taken. Small builders put chosen sizes into otherwise
 * plausible BMP, TGA, GIF, JPEG, PNG and TIFF data. The fixture writes all but the TIFF data to a
 * temporary folder, and decodeWithCappedMemory decodes the files in a child process.
 * checkPictureSize and checkDeclaredSize are also called directly at their boundaries, and good
 * files are decoded to show that the checks let them through.
 */
#include "kit/limits.h"

#include <iterator>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include "cappedmemory.h"
#include "kit/codec.h"
#include "kit/declaredsize.h"
#include "kit/kiterror.h"
#include "kit/littleendian.h"
#include "support/tempfolder.h"
#include "support/testdata.h"

namespace orvell::kit {
namespace {

void putLe16(QByteArray &bytes, int at, unsigned value)
{
    // Overwrites bytes that must already exist, low byte first: 16384 (0x4000) becomes 00 40.
    // Higher bits than the sixteenth are dropped.
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void putLe32(QByteArray &bytes, int at, std::uint32_t value)
{
    // The low half goes first, so 100000 (0x186A0) is stored as A0 86 01 00.
    putLe16(bytes, at, value & 0xFFFF);
    putLe16(bytes, at + 2, value >> 16);
}

// A decompression bomb of fuzz/regressions, made by fuzz/make-inputs.py.
QString regression(const char *name)
{
    return QStringLiteral(ORVELL_FUZZ_REGRESSIONS "/") + QString::fromLatin1(name);
}

// A 24-bit BMP header declaring the size, followed by a few bytes of pixels.
QByteArray bmpDeclaring(std::uint32_t width, std::uint32_t height)
{
    // 14 bytes of file header, 40 of picture header and 64 of pixels make 118, with the pixels at
    // 14 + 40 = 54. The compression field stays zero, meaning uncompressed, so 16384 x 16384 would
    // need 805306368 bytes.
    QByteArray bytes(14 + 40 + 64, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLe32(bytes, 2, std::uint32_t(bytes.size()));
    putLe32(bytes, 10, 54);
    putLe32(bytes, 14, 40);
    putLe32(bytes, 18, width);
    putLe32(bytes, 22, height);
    putLe16(bytes, 26, 1);
    putLe16(bytes, 28, 24);
    return bytes;
}

// A run-length TGA header declaring the size, followed by a few packets that each repeat one
// pixel 128 times.
QByteArray tgaDeclaring(unsigned width, unsigned height)
{
    QByteArray bytes(18, '\0');
    // Type 10 is run-length true colour. The size fields have 16 bits, so 65535 is the largest
    // side this header can declare.
    bytes[2] = 10;
    putLe16(bytes, 12, width);
    putLe16(bytes, 14, height);
    bytes[16] = 24;
    bytes[17] = 0x20;
    // 0xFF marks a run and holds its length less one, 127. The 64 packets of 4 bytes give 8192
    // pixels and, with the header, a file of 274 bytes.
    for (int i = 0; i < 64; ++i)
        bytes += QByteArray("\xFF\x10\x20\x30", 4);
    return bytes;
}

// A GIF whose first frame declares the size, with a few bytes of LZW data.
QByteArray gifDeclaring(unsigned width, unsigned height)
{
    // The screen is 2 x 2 and the frame alone is large, so checking the screen size would not
    // catch this file. The explicit lengths are needed because the literals contain zero bytes.
    QByteArray bytes("GIF89a\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF,", 20);
    QByteArray descriptor(9, '\0');
    putLe16(descriptor, 4, width);
    putLe16(descriptor, 6, height);
    return bytes + descriptor + QByteArray("\x02\x02\x4C\x01\x00;", 6);
}

// The first 2000 bytes of a real baseline JPEG with the size in its frame header replaced.
QByteArray jpegDeclaring(unsigned width, unsigned height)
{
    QFile file(test::testData(QStringLiteral("images/jpg/hopper.jpg")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.read(2000);
    // Starts after the start-of-image marker and steps over segments by their length, which omits
    // the two marker bytes. Height precedes width in the frame header. With no 0xC0 marker in
    // these bytes, the size would stay as it was.
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        if (std::uint8_t(bytes[at + 1]) == 0xC0) {
            qToBigEndian(std::uint16_t(height), bytes.data() + at + 5);
            qToBigEndian(std::uint16_t(width), bytes.data() + at + 7);
            break;
        }
        at += 2 + qFromBigEndian<std::uint16_t>(bytes.constData() + at + 2);
    }
    return bytes;
}

std::uint32_t crc32(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch. The type IEND with no data gives 0xAE426082.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian(std::uint32_t(data.size()), length.data());
    QByteArray crc(4, '\0');
    // The checksum covers type and data but not the length, and the length counts the data alone.
    qToBigEndian(crc32(type + data), crc.data());
    return length + type + data + crc;
}

// An 8-bit grey PNG declaring the size, with one short stored block of data.
QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;
    // The checksums are correct and the stored block of four zero bytes is complete with its
    // Adler-32, so what remains wrong is the lack of data: a single row of 16384 pixels already
    // needs 16385 bytes.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x01\x01\x04\x00\xFB\xFF\x00\x00\x00\x00\x00\x04\x00\x01", 15)) +
           pngChunk("IEND", {});
}

class DeclaredSizeTest : public test::TempFolderTest {};

TEST(PictureSizeLimit, SidesAndPixelCount)
{
    // The limits are inclusive: 16384 x 16384 is 268435456 pixels and passes, one more row does
    // not. 100000 x 100000 is 10^10, more than 32 bits can count. Zero and negative sides have a
    // code of their own. The code of an accepted case is not read.
    const struct {
        std::int64_t width;
        std::int64_t height;
        bool accepted;
        KitErrorCode code;
    } cases[] = {
        {1, 1, true, {}},
        {kMaxPictureSide, 4096, true, {}},
        {16384, 16384, true, {}}, // exactly the pixel limit
        {16384, 16385, false, KitErrorCode::PictureTooLarge},
        {kMaxPictureSide + 1, 1, false, KitErrorCode::PictureTooLarge},
        {1, kMaxPictureSide + 1, false, KitErrorCode::PictureTooLarge},
        {100000, 100000, false, KitErrorCode::PictureTooLarge},
        {0, 5, false, KitErrorCode::InvalidSize},
        {5, -1, false, KitErrorCode::InvalidSize},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.accepted) {
            EXPECT_NO_THROW(checkPictureSize(c.width, c.height));
            continue;
        }
        try {
            checkPictureSize(c.width, c.height);
            ADD_FAILURE() << "accepted";
        } catch (const KitError &error) {
            EXPECT_EQ(error.code(), c.code);
        }
    }
}

TEST_F(DeclaredSizeTest, HugeDeclaredSizesFailWithoutTakingTheirMemory)
{
    // This style starts the test binary again for each EXPECT_EXIT, so the child runs this test
    // from its beginning and builds the files anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The size alone does not settle the expected code: the BMP of 3000000 x 2000000 and the GIF
    // screen of 6727 x 65351 exceed the pixel limit yet expect CorruptData. The 48 x 48 JPEG is
    // small, so there the number of scans is what counts.
    const struct {
        const char *name;
        QString file;
        KitErrorCode code;
    } cases[] = {
        {"BMP of 100000 x 100000", createFile("huge.bmp", bmpDeclaring(100000, 100000)),
         KitErrorCode::PictureTooLarge},
        {"BMP of 16384 x 16384 in 118 bytes", createFile("big.bmp", bmpDeclaring(16384, 16384)),
         KitErrorCode::CorruptData},
        {"TGA of 65535 x 65535", createFile("huge.tga", tgaDeclaring(65535, 65535)),
         KitErrorCode::PictureTooLarge},
        {"TGA of 16384 x 16384 in 274 bytes", createFile("big.tga", tgaDeclaring(16384, 16384)),
         KitErrorCode::CorruptData},
        {"GIF frame of 16384 x 16384 in 35 bytes", createFile("big.gif", gifDeclaring(16384, 16384)),
         KitErrorCode::CorruptData},
        {"PNG of 16384 x 16384 in 72 bytes", createFile("big.png", pngDeclaring(16384, 16384)),
         KitErrorCode::CorruptData},
        {"PNG of 100000 x 100000", createFile("huge.png", pngDeclaring(100000, 100000)),
         KitErrorCode::PictureTooLarge},
        {"JPEG of 16384 x 16384 in 2000 bytes", createFile("big.jpg", jpegDeclaring(16384, 16384)),
         KitErrorCode::CorruptData},
        {"GIF decompression bomb", test::testData("malformed/decompression_bomb.gif"),
         KitErrorCode::CorruptData},
        {"BMP of 3000000 x 2000000", test::testData("malformed/reallybig.bmp"), KitErrorCode::CorruptData},
        {"GIF screen of 6727 x 65351", test::testData("malformed/gif_issue-101-infinite-empty-loop.gif"),
         KitErrorCode::CorruptData},
        {"TIFF directory asking for huge memory",
         test::testData("malformed/oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif"),
         KitErrorCode::CorruptData},
        {"TIFF strip of 16 bytes for 16384 x 16384",
         regression("tiff-16-bytes-of-strip-declaring-16384-square.tif"), KitErrorCode::CorruptData},
        {"flat arithmetic-coded JPEG of 16384 x 16384 in 215 bytes",
         regression("jpeg-arithmetic-flat-16384-square-in-215-bytes.jpg"), KitErrorCode::CorruptData},
        {"arithmetic-coded progressive JPEG of 694 scans, 16384 x 16384",
         regression("jpeg-arithmetic-progressive-694-scans-16384-square.jpg"), KitErrorCode::CorruptData},
        {"progressive JPEG of 694 scans, 4096 x 4096",
         regression("jpeg-progressive-694-scans-4096-square.jpg"), KitErrorCode::CorruptData},
        {"progressive JPEG of 694 scans, 48 x 48", regression("jpeg-progressive-694-scans-48-square.jpg"),
         KitErrorCode::CorruptData},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Exit status 0 is the one result that passes: a crash, another status or a plain return
        // from the call fails the case. The empty pattern accepts whatever the child prints.
        EXPECT_EXIT(test::decodeWithCappedMemory(c.file, c.code), ::testing::ExitedWithCode(0), "");
    }
}

// A little-endian TIFF of one 8-bit grey strip declaring `declared` bytes, of which `present`
// follow the directory.
std::vector<std::uint8_t> tiffOfOneStrip(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                                         std::uint32_t declared, std::uint32_t present)
{
    // Tag, type and value, with the tags ascending as TIFF requires. Type 3 has 16 bits, type 4
    // has 32. The 0 for tag 273, the strip's offset, is replaced below; rows per strip (278) equal
    // the height, which makes one strip.
    const std::uint32_t entries[][3] = {{256, 4, width},       {257, 4, height}, {258, 3, 8},
                                        {259, 3, compression}, {262, 3, 1},      {273, 4, 0},
                                        {277, 3, 1},           {278, 4, height}, {279, 4, declared}};
    // Header, entry count, nine entries and the next-directory offset: 8 + 2 + 108 + 4 = 122.
    const std::uint32_t dataAt = 8 + 2 + 12 * std::size(entries) + 4;
    std::vector<std::uint8_t> bytes{'I', 'I', 42, 0};
    appendLe32(bytes, 8);
    appendLe16(bytes, std::size(entries));
    for (const auto &entry : entries) {
        appendLe16(bytes, entry[0]);
        appendLe16(bytes, entry[1]);
        appendLe32(bytes, 1);
        const std::uint32_t value = entry[0] == 273 ? dataAt : entry[2];
        if (entry[1] == 3) {
            // A 16-bit value fills the first half of the four-byte field; the zeros keep the entry
            // at 12 bytes.
            appendLe16(bytes, value);
            appendLe16(bytes, 0);
        } else {
            appendLe32(bytes, value);
        }
    }
    appendLe32(bytes, 0);
    bytes.resize(bytes.size() + present);
    return bytes;
}

TEST(TiffDeclaredSize, StripsMustHoldTheRawBytesAtTheCompressionsHighestRatio)
{
    // 1000 x 100 at 8 bits is 100000 raw bytes.
    const struct {
        const char *name;
        std::uint16_t compression;
        std::uint32_t declared;
        std::uint32_t present;
        bool passes;
    } cases[] = {
        {"uncompressed, whole", 1, 100000, 100000, true},
        {"uncompressed, a byte short", 1, 99999, 99999, false},
        {"uncompressed, declared but not in the file", 1, 100000, 10, false},
        {"PackBits at 64 to 1", 32773, 1563, 1563, true},
        {"PackBits beyond 64 to 1", 32773, 1562, 1562, false},
        {"LZW at 3641 to 1", 5, 28, 28, true},
        {"LZW beyond 3641 to 1", 5, 27, 27, false},
        {"Deflate at 1032 to 1", 8, 97, 97, true},
        {"Deflate beyond 1032 to 1", 8, 96, 96, false},
        {"CCITT group 4, not checked", 4, 10, 10, true},
    };
    // The strip's length times the ratio must reach 100000. PackBits: 64 x 1563 = 100032, but 64 x
    // 1562 = 99968. LZW: 3641 x 28 = 101948, but 3641 x 27 = 98307. Deflate: 1032 x 97 = 100104,
    // but 1032 x 96 = 99072.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes =
            tiffOfOneStrip(1000, 100, c.compression, c.declared, c.present);
        if (c.passes) {
            // Nothing is decoded here, so the zero-filled strips need not be valid in their
            // compression.
            EXPECT_NO_THROW(checkDeclaredSize(SourceFormat::Tiff, bytes));
            continue;
        }
        try {
            checkDeclaredSize(SourceFormat::Tiff, bytes);
            ADD_FAILURE() << "passed";
        } catch (const KitError &error) {
            EXPECT_EQ(error.code(), KitErrorCode::CorruptData);
        }
    }
}

TEST_F(DeclaredSizeTest, TiffsWhoseStripsHoldTheirDataPass)
{
    // Strips and tiles; uncompressed, PackBits, Deflate; one, three and eight bits a pixel.
    const QDir folder(QStringLiteral(ORVELL_FUZZ_SEEDS));
    const QStringList files = folder.entryList({"*.tif"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // A strip check that is too strict would throw a KitError here and fail the test.
        EXPECT_GT(decodePicture(folder.filePath(name)).pixelCount(), 0u);
    }
}

TEST_F(DeclaredSizeTest, TextChunkBombGivesItsOnePixel)
{
    // A 1 x 1 PNG whose compressed text chunk inflates enormously; libpng stops inflating it.
    const Picture picture = decodePicture(test::testData("malformed/png_decompression_dos.png"));
    EXPECT_EQ(picture.pixelCount(), 1u);
}

} // namespace
} // namespace orvell::kit
