// The PNG, GIF and BMP readers that take files from GraphicsMagick must give its pictures of them.

#include "kit/bmpdecoder.h"
#include "kit/dibheader.h"
#include "kit/gifdecoder.h"
#include "kit/kiterror.h"
#include "kit/littleendian.h"
#include "kit/magickdecoder.h"
#include "kit/pngdecoder.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace orvell::kit {
namespace {

using Decoder = std::optional<Picture> (*)(std::span<const std::uint8_t>);

// One reader under test and the files it is tried on. A reader returns an empty optional to
// decline a file, which is no failure in itself, so leastTaken sets how many it must accept.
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
    // The uncompressed files of 1, 4 and 8 bits with their table, of 24 bits, and of 32 bits whose
    // colours fill whole bytes without varying alpha, in all four header versions.
    {"BMP", decodeBmp, "bmp", "images/bmp", 32},
    {"DIB", decodeDib, "dib", "images/bmp", 2},
};

// Decodes the same bytes with GraphicsMagick and compares size, depth, palette and pixels. The
// checks are expectations, so one call reports each field that differs.
void expectSamePicture(const Picture &ours, const std::vector<std::uint8_t> &bytes)
{
    Picture magick;
    try {
        // A throw here would end the calling test at the first such file; caught, it becomes a
        // failure under the caller's trace and the loop goes on.
        magick = decodePictureBytes(bytes);
    } catch (const KitError &error) {
        ADD_FAILURE() << "GraphicsMagick refuses what was taken: " << error.what();
        return;
    }
    EXPECT_EQ(ours.width, magick.width);
    EXPECT_EQ(ours.height, magick.height);
    EXPECT_EQ(ours.bitsPerPixel, magick.bitsPerPixel);
    EXPECT_EQ(ours.palette, magick.palette);
    // Compared inside EXPECT_TRUE so that a mismatch prints a short message instead of the
    // contents of two pixel buffers.
    EXPECT_TRUE(ours.pixels == magick.pixels) << "the pixels differ";
}

// The file's suffix is lowered but the argument is not, so the suffix must be passed in lower
// case: "bmp" finds both a.bmp and A.BMP.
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
            // A declined file is skipped without a comparison. A reader that declined them all
            // would get through this loop unnoticed, which is why the count is checked after it.
            if (!ours)
                continue;
            ++taken;
            expectSamePicture(*ours, bytes);
        }
        EXPECT_GE(taken, decoder.leastTaken);
    }
}

// Here a decline is the required result: a picture returned for one of these files fails the test,
// even if its pixels are right.
TEST(DirectDecoders, LeaveTransparencySixteenBitsAndRarerKindsToGraphicsMagick)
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
        {decodeBmp, "images/bmp/rgba32-1.bmp"},
        {decodeBmp, "images/bmp/V5_A8_R8_G8_B8_Rgb.bmp"},
        {decodeBmp, "images/bmp/rgb16-565.bmp"},
        {decodeBmp, "images/bmp/rgb32bf.bmp"},
        {decodeBmp, "images/bmp/pal8rle.bmp"},
        {decodeBmp, "images/bmp/pal2.bmp"},
        {decodeBmp, "images/bmp/ba-bm.bmp"},
        {decodeBmp, "malformed/pal8badindex.bmp"},
        {decodeBmp, "malformed/shortfile.bmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(c.decode(orvell::test::fileBytesOf(orvell::test::testData(c.file))));
    }
}

// A small BMP file of the given kind, every byte of it from the fields below.
struct BmpFixture {
    const char *name;
    // Chooses the layout: 12 has 16-bit width and height and table entries of three bytes, 40 has
    // 32-bit ones and entries of four bytes, and the larger sizes also hold four masks inside the
    // header.
    std::uint32_t headerSize = 40;
    int width = 5;
    int height = 3; // negative: the rows run from the top
    int bits = 8;
    // The 12-byte header has no field for this count, so a fixture with that header must leave it
    // 0, or the table would be shorter than the header implies.
    std::uint32_t entries = 0; // of the colour table, stated as the count used; 0 for all
    std::uint32_t compression = 0;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue and alpha, for bit fields
    int alpha = 0;                        // of 32-bit pixels; -1 for one varying from pixel to pixel
    bool grey = false;
    std::uint32_t gap = 0; // bytes between the colour table and the rows
};

// The number of entries bmpFile writes and the bound appendRows keeps its indices under. Above 8
// bits there is no table; 8 bits with entries = 7 gives 7, and with entries = 0 gives 256.
std::uint32_t tableEntries(const BmpFixture &f)
{
    if (f.bits > 8)
        return 0;
    return f.entries != 0 ? f.entries : 1u << f.bits;
}

// A repeatable colour for a table entry or a pixel, each channel wrapping modulo 256. For i = 7
// red is 270 - 256 = 14, green 640 - 512 = 128 and blue 164; a grey fixture uses the 14 for all
// three.
Rgb fixtureColour(const BmpFixture &f, int i)
{
    const auto v = std::uint8_t(i * 37 + 11);
    return f.grey ? Rgb{v, v, v} : Rgb{v, std::uint8_t(i * 91 + 3), std::uint8_t(255 - i * 13)};
}

void appendHeader(std::vector<std::uint8_t> &out, const BmpFixture &f)
{
    appendLe32(out, f.headerSize);
    if (f.headerSize == 12) {
        appendLe16(out, std::uint32_t(f.width));
        // A negative height is cut to its low 16 bits: -2 is stored as 0xFFFE.
        appendLe16(out, std::uint32_t(f.height) & 0xFFFFu);
        appendLe16(out, 1);
        appendLe16(out, std::uint32_t(f.bits));
        return;
    }
    for (std::uint32_t field : {std::uint32_t(f.width), std::uint32_t(f.height)})
        appendLe32(out, field);
    appendLe16(out, 1);
    appendLe16(out, std::uint32_t(f.bits));
    for (std::uint32_t field : {f.compression, 0u, 2835u, 2835u, f.entries, 0u})
        appendLe32(out, field);
    // A 40-byte header has no room for masks, so with bit fields the three colour masks follow it,
    // ahead of any table, and the alpha mask is not written. Larger headers get all four masks
    // whether or not the compression uses them.
    const bool maskAfterHeader = f.headerSize == 40 && f.compression == 3;
    for (std::size_t i = 0; i < (maskAfterHeader ? 3 : f.headerSize > 40 ? 4 : 0); ++i)
        appendLe32(out, f.masks[i]);
    // The fields so far fill 40 bytes and the four masks 16 more, so zeros complete the stated
    // size: 108 - 56 = 52 of them for V4 and 124 - 56 = 68 for V5.
    out.resize(out.size() + (f.headerSize > 40 ? f.headerSize - 56 : 0), 0);
}

// Appends one pixel of 24 or 32 bits. The 24-bit form is blue, green, red; the 32-bit form is a
// little-endian word with each channel shifted to the lowest set bit of its mask.
void appendPixel(std::vector<std::uint8_t> &out, const BmpFixture &f, int x, int y)
{
    const Rgb c = fixtureColour(f, x * 5 + y * 3);
    if (f.bits == 24) {
        out.insert(out.end(), {c.b, c.g, c.r});
        return;
    }
    const std::array<std::uint32_t, 4> masks =
        f.compression == 3 ? f.masks : std::array<std::uint32_t, 4>{0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u};
    // A negative alpha grows with x, so a row of five pixels gets 0, 60, 120, 180 and 240.
    const std::uint8_t alpha = f.alpha < 0 ? std::uint8_t(x * 60) : std::uint8_t(f.alpha);
    std::uint32_t word = 0;
    const std::uint8_t channels[] = {c.r, c.g, c.b, alpha};
    // A mask of 0xFF00 has eight trailing zeros, so its channel moves up by 8. The channel is not
    // scaled to the width of the mask, so the layouts that must decode correctly all use 8-bit
    // fields.
    for (std::size_t i = 0; i < 4; ++i)
        if (masks[i] != 0)
            word |= std::uint32_t(channels[i]) << std::countr_zero(masks[i]);
    if (masks[3] == 0) // a byte no mask claims, which readers ignore
        word |= std::uint32_t(alpha) << std::countr_zero(~(masks[0] | masks[1] | masks[2]));
    appendLe32(out, word);
}

// Rows are written in storage order from y = 0 whatever the sign of the height; the sign in the
// header alone tells a reader which end of the picture comes first.
void appendRows(std::vector<std::uint8_t> &out, const BmpFixture &f)
{
    // Rows are padded to whole 32-bit words. Three pixels of 24 bits need 72 bits, so the stride
    // is (72 + 31) / 32 * 4 = 12 bytes, three of them padding.
    const std::size_t stride = (std::size_t(f.width) * std::size_t(f.bits) + 31) / 32 * 4;
    for (int y = 0; y < std::abs(f.height); ++y) {
        const std::size_t start = out.size();
        for (int x = 0; x < f.width && f.bits > 8; ++x)
            appendPixel(out, f, x, y);
        // For deep pixels this adds the padding. For indexed rows it creates the whole row as
        // zeros, which must happen before the loop below ORs indices into it.
        out.resize(start + stride, 0);
        for (int x = 0; x < f.width && f.bits <= 8; ++x) {
            // The remainder keeps each index inside the table, so a short table still makes a
            // valid file.
            const auto index = unsigned(x * 3 + y * 5) % tableEntries(f);
            const std::size_t bit = std::size_t(x) * std::size_t(f.bits);
            // The leftmost pixel takes the highest bits of a byte. With 4 bits, x = 0 shifts by 4
            // and x = 1 by 0; with 1 bit, x = 9 lands in byte 1, shifted by 6.
            out[start + bit / 8] |= std::uint8_t(index << (8 - f.bits - bit % 8));
        }
    }
}

// Builds the file from front to back: room for the file header, then info header, colour table,
// gap and rows. The file header is filled in last because it states the total size and where the
// rows start, known by then.
std::vector<std::uint8_t> bmpFile(const BmpFixture &f)
{
    std::vector<std::uint8_t> file(kBmpFileHeaderSize, 0);
    appendHeader(file, f);
    for (std::uint32_t i = 0; i < tableEntries(f); ++i) {
        const Rgb c = fixtureColour(f, int(i));
        file.insert(file.end(), {c.b, c.g, c.r});
        if (f.headerSize != 12)
            file.push_back(0);
    }
    // The filler is not zero, so a reader that took the rows to start right after the table would
    // show wrong pixels.
    file.resize(file.size() + f.gap, 0x5A);
    const auto rowsAt = std::uint32_t(file.size());
    appendRows(file, f);
    const auto header = bmpFileHeader(std::uint32_t(file.size()), rowsAt);
    std::copy(header.begin(), header.end(), file.begin());
    return file;
}

// The zero alpha mask leaves the top byte unclaimed; appendPixel still writes the fixture's alpha
// there.
constexpr std::array<std::uint32_t, 4> kBgrxFields{0xFF0000u, 0xFF00u, 0xFFu, 0};
constexpr std::array<std::uint32_t, 4> kRgbaFields{0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u};

// Kinds that decodeBmp must accept, and decodeDib too where there is no gap. Fields not named keep
// their defaults, so the first case is an uncompressed picture of 5 by 3 pixels with 256 entries.
const BmpFixture kTakenBmps[] = {
    {.name = "8 bits"},
    {.name = "8 bits from the top", .height = -3},
    {.name = "8 bits, a short table", .entries = 7},
    {.name = "8 bits, a gap before the rows", .gap = 9},
    {.name = "8 bits, grey table", .grey = true},
    {.name = "1 bit, odd width", .width = 13, .height = 4, .bits = 1},
    {.name = "1 bit, one entry", .width = 9, .bits = 1, .entries = 1},
    {.name = "4 bits, odd width, from the top", .width = 5, .height = -4, .bits = 4},
    {.name = "4 bits, a short table", .width = 7, .bits = 4, .entries = 9},
    {.name = "24 bits, padded rows", .width = 3, .height = 2, .bits = 24},
    {.name = "24 bits from the top", .width = 6, .height = -5, .bits = 24},
    {.name = "24 bits, all grey", .width = 5, .bits = 24, .grey = true},
    {.name = "32 bits, no alpha", .bits = 32},
    {.name = "32 bits, opaque", .bits = 32, .alpha = 255},
    {.name = "32 bits, opaque grey", .bits = 32, .alpha = 255, .grey = true},
    {.name = "32-bit fields after the header",
     .bits = 32,
     .compression = 3,
     .masks = kBgrxFields,
     .alpha = 77},
    {.name = "32-bit fields from the top", .height = -4, .bits = 32, .compression = 3, .masks = kBgrxFields},
    {.name = "V4, 32-bit fields with opaque alpha",
     .headerSize = 108,
     .height = -3,
     .bits = 32,
     .compression = 3,
     .masks = kRgbaFields,
     .alpha = 255},
    {.name = "V4, 8 bits", .headerSize = 108, .entries = 20},
    {.name = "V5, 4 bits", .headerSize = 124, .bits = 4},
    {.name = "V5, 24 bits", .headerSize = 124, .width = 4, .height = -2, .bits = 24},
    {.name = "V5, 32 bits without alpha", .headerSize = 124, .bits = 32, .alpha = 0},
    {.name = "OS/2, 4 bits", .headerSize = 12, .width = 9, .height = 5, .bits = 4},
    {.name = "OS/2, 8 bits from the top", .headerSize = 12, .height = -2},
    {.name = "OS/2, 24 bits", .headerSize = 12, .width = 3, .bits = 24},
};

TEST(DirectDecoders, TakeEveryPlainBmpKindAsGraphicsMagickGivesIt)
{
    for (const BmpFixture &fixture : kTakenBmps) {
        SCOPED_TRACE(fixture.name);
        const std::vector<std::uint8_t> bytes = bmpFile(fixture);
        const std::optional<Picture> ours = decodeBmp(bytes);
        // Checked with an assertion because the lines below dereference the optional; a declined
        // fixture therefore ends the test, and the later ones are not tried.
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->width, fixture.width);
        // The picture's height is positive even when the file stores its rows from the top.
        EXPECT_EQ(ours->height, std::abs(fixture.height));
        expectSamePicture(*ours, bytes);
        // A DIB is the same data without the file header.
        const std::vector<std::uint8_t> dib(bytes.begin() + kBmpFileHeaderSize, bytes.end());
        if (fixture.gap == 0) { // the rows of a DIB follow its table
            const std::optional<Picture> fromDib = decodeDib(dib);
            ASSERT_TRUE(fromDib);
            expectSamePicture(*fromDib, dib);
        }
    }
}

void setLe32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    writeLe32(bytes, at, value);
}

// Offsets in a file with the 40-byte header.
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kRowsAt = 10;
// The info header starts at 14, after the file header, and its size field takes four bytes, which
// puts the width at 18. These offsets do not fit the 12-byte header.
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
// Planes and bits are 16-bit fields side by side, so they are changed with writeLe16; a 32-bit
// write at kPlanes would overwrite the depth as well.
constexpr std::size_t kPlanes = 26;
constexpr std::size_t kBits = 28;
constexpr std::size_t kCompression = 30;
constexpr std::size_t kColoursUsed = 46;

TEST(DirectDecoders, TakeTheBmpFuzzSeedsAsGraphicsMagickGivesThem)
{
    // They lead the fuzzer into this reader, so none may be declined.
    const QDir folder(QStringLiteral(ORVELL_FUZZ_SEEDS));
    const QStringList files = folder.entryList({"*.bmp"}, QDir::Files, QDir::Name);
    // Without this check an empty or misplaced folder would pass, as the loop would have nothing
    // to do.
    ASSERT_GE(files.size(), 5);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<std::uint8_t> bytes = orvell::test::fileBytesOf(folder.filePath(name));
        const std::optional<Picture> ours = decodeBmp(bytes);
        ASSERT_TRUE(ours) << "declined";
        expectSamePicture(*ours, bytes);
    }
}

TEST(DirectDecoders, LeaveOtherAndDamagedBmpsToGraphicsMagick)
{
    using Change = void (*)(std::vector<std::uint8_t> &);
    const struct {
        BmpFixture fixture;
        // Null where the fixture as built is already of a kind to decline; otherwise the damage
        // done to a file that was accepted.
        Change change;
        bool fileHeaderOnly = false; // which a DIB lacks
    } cases[] = {
        {{.name = "2 bits", .bits = 2}, nullptr},
        {{.name = "alpha varying", .bits = 32, .alpha = -1}, nullptr},
        {{.name = "alpha half", .bits = 32, .alpha = 128}, nullptr},
        {{.name = "ten-bit fields",
          .bits = 32,
          .compression = 3,
          .masks = {0x3FF00000u, 0xFFC00u, 0x3FFu, 0}},
         nullptr},
        {{.name = "fields that overlap", .bits = 32, .compression = 3, .masks = {0xFFu, 0xFFu, 0xFF00u, 0}},
         nullptr},
        {{.name = "fields of 8 bits", .compression = 3}, nullptr},
        {{.name = "run-length"}, [](auto &b) { setLe32(b, kCompression, 1); }},
        {{.name = "16 bits", .bits = 24}, [](auto &b) { writeLe16(b, kBits, 16); }},
        {{.name = "64 bits", .bits = 24}, [](auto &b) { writeLe16(b, kBits, 64); }},
        {{.name = "two planes"}, [](auto &b) { writeLe16(b, kPlanes, 2); }},
        {{.name = "a 64-byte header"}, [](auto &b) { setLe32(b, kBmpFileHeaderSize, 64); }},
        {{.name = "an index beyond the table", .entries = 7}, [](auto &b) { b[readLe32(b, kRowsAt)] = 7; }},
        {{.name = "more entries than the depth has", .bits = 4},
         [](auto &b) { setLe32(b, kColoursUsed, 17); }},
        {{.name = "a table past the end", .entries = 7}, [](auto &b) { setLe32(b, kColoursUsed, 255); }},
        {{.name = "width 0"}, [](auto &b) { setLe32(b, kWidth, 0); }},
        {{.name = "width negative"}, [](auto &b) { setLe32(b, kWidth, std::uint32_t(-5)); }},
        {{.name = "height 0"}, [](auto &b) { setLe32(b, kHeight, 0); }},
        {{.name = "height the least"}, [](auto &b) { setLe32(b, kHeight, 0x80000000u); }},
        {{.name = "width past the limit"}, [](auto &b) { setLe32(b, kWidth, 70000); }},
        {{.name = "width the most"}, [](auto &b) { setLe32(b, kWidth, 0x7FFFFFFFu); }},
        {{.name = "pixels past the limit"},
         [](auto &b) {
             // Neither side alone is as large as the 70000 tried above, but together they make 1.6
             // billion pixels.
             setLe32(b, kWidth, 40000);
             setLe32(b, kHeight, 40000);
         }},
        {{.name = "rows after the end"}, [](auto &b) { setLe32(b, kRowsAt, std::uint32_t(b.size())); }, true},
        {{.name = "rows at the farthest"}, [](auto &b) { setLe32(b, kRowsAt, 0xFFFFFFFFu); }, true},
        {{.name = "rows inside the header"}, [](auto &b) { setLe32(b, kRowsAt, 20); }, true},
        {{.name = "a file size beyond the file"},
         [](auto &b) { setLe32(b, kFileSize, std::uint32_t(b.size() + 1)); },
         true},
        {{.name = "rows that end early"},
         [](auto &b) {
             b.pop_back();
             // Otherwise the stated size would be one more than the file holds, which is the case
             // above, and the missing row byte would not be what is tested.
             setLe32(b, kFileSize, 0);
         }},
        {{.name = "no BM"}, [](auto &b) { b[1] = 'A'; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture.name);
        std::vector<std::uint8_t> bytes = bmpFile(c.fixture);
        if (c.change) {
            // Shows that the decline below is due to the change and not to something else in the
            // fixture.
            ASSERT_TRUE(decodeBmp(bytes)) << "taken before the change";
            c.change(bytes);
        }
        EXPECT_FALSE(decodeBmp(bytes));
        // Changes marked this way touch just the bytes that subspan drops, so the DIB behind them
        // is still whole and has no reason to be declined.
        if (!c.fileHeaderOnly) {
            EXPECT_FALSE(decodeDib(std::span(bytes).subspan(kBmpFileHeaderSize)));
        }
    }
}

// Cuts each file at every length from 0 to one byte short. The first three fixtures have padded
// rows, so a cut that loses nothing but padding must be declined too: a V5 row of five 8-bit
// pixels takes 8 bytes, and losing the last of them is enough.
TEST(DirectDecoders, DeclineEveryCutOfABmp)
{
    // The file size is cleared so that only the header, table and rows can show what is missing.
    const BmpFixture fixtures[] = {
        {.name = "V5, 8 bits", .headerSize = 124, .entries = 20},
        {.name = "OS/2, 4 bits", .headerSize = 12, .bits = 4},
        {.name = "24 bits", .width = 3, .bits = 24},
        {.name = "32-bit fields", .bits = 32, .compression = 3, .masks = kBgrxFields},
    };
    for (const BmpFixture &fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        std::vector<std::uint8_t> bytes = bmpFile(fixture);
        setLe32(bytes, kFileSize, 0);
        // Both readers must take the whole file first, or the declines below would prove nothing.
        ASSERT_TRUE(decodeBmp(bytes));
        ASSERT_TRUE(decodeDib(std::span(bytes).subspan(kBmpFileHeaderSize)));
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(size);
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
            EXPECT_FALSE(decodeBmp(cut));
            // subspan needs an offset within the span, so shorter cuts cannot be tried as a DIB.
            // At exactly this size the DIB is empty and must be declined as well.
            if (size >= kBmpFileHeaderSize) {
                EXPECT_FALSE(decodeDib(std::span(cut).subspan(kBmpFileHeaderSize)));
            }
        }
    }
}

} // namespace
} // namespace orvell::kit
