/*
 * Checks that a picture's format is told from its bytes alone, first on real files kept in a
 * folder for each format, then on headers built by hand. For TGA, headerless DIB and PCX a valid
 * header is first asserted to be recognised. Fresh copies are then spoiled one way at a time, so a
 * refusal can be put down to that one change.
 */
#include "kit/formatsniffer.h"

#include <functional>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/testdata.h"

namespace orvell::kit {
namespace {

std::vector<std::uint8_t> bytesOf(const QString &path)
{
    QFile file(path);
    // A failed open is reported but the function goes on and returns no bytes; an ASSERT cannot
    // stand here, as it returns without a value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// A valid 4x2 uncompressed 24-bit TGA: header, no ID, no colour map, then the pixels.
std::vector<std::uint8_t> tgaBytes()
{
    // The 18-byte header is followed by 24 bytes of pixels, 42 in all. Clearing the header first
    // leaves every field not set below at zero, including the high bytes of the little-endian
    // width and height.
    std::vector<std::uint8_t> bytes(18 + 4 * 2 * 3, 0x40);
    std::fill(bytes.begin(), bytes.begin() + 18, 0);
    bytes[2] = 2;
    bytes[12] = 4;
    bytes[14] = 2;
    bytes[16] = 24;
    return bytes;
}

// A valid headerless 2x2 24-bit DIB: BITMAPINFOHEADER and two padded rows.
std::vector<std::uint8_t> dibBytes()
{
    // A row of two 3-byte pixels takes 6 bytes and is padded to 8, so the file is 40 + 16 = 56
    // bytes long.
    std::vector<std::uint8_t> bytes(40 + 2 * 8, 0x7F);
    std::fill(bytes.begin(), bytes.begin() + 40, 0);
    bytes[0] = 40;
    bytes[4] = 2;
    bytes[8] = 2;
    bytes[12] = 1;
    bytes[14] = 24;
    return bytes;
}

TEST(FormatSniffer, EveryTestPictureIsItsFoldersFormat)
{
    const struct {
        const char *folder;
        SourceFormat format;
    } folders[] = {{"bmp", SourceFormat::Bmp},  {"tga", SourceFormat::Tga},  {"pcx", SourceFormat::Pcx},
                   {"tif", SourceFormat::Tiff}, {"jpg", SourceFormat::Jpeg}, {"png", SourceFormat::Png},
                   {"gif", SourceFormat::Gif}};
    int checked = 0;
    for (const auto &folder : folders)
        for (const QString &file : test::testDataFiles(QString("images/") + folder.folder)) {
            SCOPED_TRACE(file.toStdString());
            const QString suffix = QFileInfo(file).suffix();
            // The folder decides the expected format unless the suffix says otherwise, since
            // headerless DIB and DCX files have formats of their own.
            SourceFormat expected = folder.format;
            if (suffix == QLatin1String("dib"))
                expected = SourceFormat::Dib;
            if (suffix == QLatin1String("dcx"))
                expected = SourceFormat::Dcx;
            EXPECT_EQ(sniffFormat(bytesOf(file)), expected);
            ++checked;
        }
    // A missing or empty folder would run no checks and pass unnoticed; this lower bound catches
    // that.
    EXPECT_GE(checked, 250);
}

TEST(FormatSniffer, BytesWithoutAKnownStartAreNoFormat)
{
    const std::string text = "This is not a picture at all.\n";
    // Besides no bytes and plain text, these come close to real signatures: GIF88a is neither
    // GIF87a nor GIF89a, and the JPEG start marker FF D8 is not followed by another FF.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {text.begin(), text.end()},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x0A, 0x0A}, // damaged PNG signature
        {'G', 'I', 'F', '8', '8', 'a', 0, 0},
        {0xFF, 0xD8, 0x00, 0x00},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sniffFormat(cases[i]), std::nullopt);
    }
}

TEST(FormatSniffer, TgaNeedsEveryHeaderFieldSane)
{
    ASSERT_EQ(sniffFormat(tgaBytes()), SourceFormat::Tga);
    const struct {
        const char *name;
        std::function<void(std::vector<std::uint8_t> &)> spoil;
    } cases[] = {
        {"colour-map type 2", [](auto &b) { b[1] = 2; }},
        {"image type 0", [](auto &b) { b[2] = 0; }},
        {"image type 4", [](auto &b) { b[2] = 4; }},
        {"colour-mapped without a map",
         [](auto &b) {
             // Colour-mapped type 1 while byte 1 still says there is no map. The depth becomes 8
             // bits so that it is not the reason for the refusal.
             b[2] = 1;
             b[16] = 8;
         }},
        {"12 bits a pixel", [](auto &b) { b[16] = 12; }},
        {"zero width", [](auto &b) { b[12] = 0; }},
        {"zero height", [](auto &b) { b[14] = 0; }},
        {"map length without a map", [](auto &b) { b[5] = 16; }},
        {"map of 20-bit entries",
         [](auto &b) {
             b[1] = 1;
             b[5] = 2;
             b[7] = 20;
         }},
        {"map past the end",
         [](auto &b) {
             // 0x7FFF entries of 3 bytes need 98301 bytes, far beyond the 42 of the file.
             b[1] = 1;
             b[5] = 0xFF;
             b[6] = 0x7F;
             b[7] = 24;
         }},
        {"interleave bits", [](auto &b) { b[17] = 0x40; }},
        {"header only", [](auto &b) { b.resize(18); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = tgaBytes();
        c.spoil(bytes);
        // Both are asked because the sniffer must also not take the spoiled bytes for some other
        // format.
        EXPECT_FALSE(isTgaHeader(bytes));
        EXPECT_EQ(sniffFormat(bytes), std::nullopt);
    }
}

TEST(FormatSniffer, HeaderlessDibNeedsASaneInfoHeader)
{
    ASSERT_EQ(sniffFormat(dibBytes()), SourceFormat::Dib);
    const struct {
        const char *name;
        std::function<void(std::vector<std::uint8_t> &)> spoil;
    } cases[] = {
        {"header size 41", [](auto &b) { b[0] = 41; }},
        {"two planes", [](auto &b) { b[12] = 2; }},
        {"7 bits a pixel", [](auto &b) { b[14] = 7; }},
        {"zero width", [](auto &b) { b[4] = 0; }},
        {"zero height", [](auto &b) { b[8] = 0; }},
        {"run-length 8 at 24 bits", [](auto &b) { b[16] = 1; }},
        {"palette past the end",
         [](auto &b) {
             // At 8 bits a pixel, 200 palette entries of 4 bytes need 800 bytes after the header,
             // but only 16 follow it.
             b[14] = 8;
             b[32] = 200;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = dibBytes();
        c.spoil(bytes);
        EXPECT_EQ(sniffFormat(bytes), std::nullopt);
    }
}

TEST(FormatSniffer, PcxNeedsAKnownVersionAndEncoding)
{
    std::vector<std::uint8_t> pcx(128 + 16, 0);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    ASSERT_EQ(sniffFormat(pcx), SourceFormat::Pcx);
    // Each pair is an offset and a bad value for it: version 9, encoding 2, then 3 bits a pixel.
    // The copy keeps the other fields valid.
    for (const auto &[offset, value] : {std::pair{1, 9}, std::pair{2, 2}, std::pair{3, 3}}) {
        SCOPED_TRACE(offset);
        std::vector<std::uint8_t> bytes = pcx;
        bytes[std::size_t(offset)] = std::uint8_t(value);
        EXPECT_EQ(sniffFormat(bytes), std::nullopt);
    }
}

} // namespace
} // namespace orvell::kit
