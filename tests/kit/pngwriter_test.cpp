/*
 * Encodes small synthetic pictures and checks the result at two levels: the chunks of the PNG
 * stream itself, and the colours the kit's own decoder gives back from the stored file. The stream
 * checks catch a wrong depth or a cut palette that a correct read-back could hide. Further tests
 * compare the bytes made on all cores with those made on one, and store GIFs through the general
 * encoder. Files go into the fixture's temporary folder.
 */
#include "kit/pngwriter.h"

#include <map>
#include <string>

#include <sched.h>

#include <QFile>
#include <zlib.h>

#include <gtest/gtest.h>

#include "kit/codec.h"
#include "kit/kiterror.h"
#include "kit/parallel.h"
#include "support/tempfolder.h"

namespace orvell::kit {
namespace {

// The chunks of a PNG file by type, each chunk's CRC checked; IDAT's data joined.
std::map<std::string, std::vector<std::uint8_t>> chunksOf(const std::vector<std::uint8_t> &file)
{
    std::map<std::string, std::vector<std::uint8_t>> chunks;
    // PNG stores its numbers with the high byte first, whatever the byte order of the machine.
    const auto number = [&](std::size_t at) {
        return std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 |
               std::uint32_t(file[at + 2]) << 8 | std::uint32_t(file[at + 3]);
    };
    // The first chunk follows the 8-byte signature. A chunk takes 12 bytes beside its data: 4 of
    // length, 4 of type and 4 of CRC, so the 13 data bytes of IHDR put the next chunk at 8 + 12 +
    // 13 = 33.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = number(at);
        const std::string type(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8));
        // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
        // added bytes.
        EXPECT_EQ(crc32(0, file.data() + at + 4, length + 4), number(at + 8 + length)) << type;
        // Appending to the entry of the type joins the data of several IDAT chunks in file order,
        // which is how their one zlib stream has to be read.
        std::vector<std::uint8_t> &data = chunks[type];
        data.insert(data.end(), file.begin() + std::ptrdiff_t(at + 8),
                    file.begin() + std::ptrdiff_t(at + 8 + length));
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t> &data, std::size_t expected)
{
    // One byte more than expected, so a stream that is a byte too long shows up as a wrong size,
    // and a longer one as an error from zlib.
    std::vector<std::uint8_t> out(expected + 1);
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, data.data(), uLong(data.size())), Z_OK);
    out.resize(size);
    return out;
}

// A picture that uses every entry of its palette, in stripes, with a little noise.
Picture palettised(int width, int height, std::size_t entries)
{
    Palette palette;
    for (std::size_t i = 0; i < entries; ++i)
        palette.push_back({std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 13)});
    Picture picture = makePalettised(width, height, palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = std::uint8_t((x / 3 + y * 5 + (x * y) % 7) % int(entries));
    return picture;
}

// Entry i of the palette is the grey i, so an index is its own grey level and the writer can store
// the picture as plain grey without a palette.
Picture greyRamp(int width, int height)
{
    Palette ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    Picture picture = makePalettised(width, height, ramp);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = std::uint8_t(x + y);
    return picture;
}

Picture trueColour(int width, int height)
{
    Picture picture = makeTrueColour(width, height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t *p = picture.row(y) + 3 * x;
            // The channels wrap at 256 at different places, so x = 86 gives 2 here; mixed-up
            // channels or rows would change the colours read back.
            p[0] = std::uint8_t(x * 3);
            p[1] = std::uint8_t(y * 5);
            p[2] = std::uint8_t(x ^ y);
        }
    return picture;
}

struct PngCase {
    const char *name;
    Picture picture;
    int depth;
    int colourType;
};

class PngWriterTest : public test::TempFolderTest {};

TEST_F(PngWriterTest, DepthColourTypePaletteAndPixelsReadBack)
{
    // 700 rows of 600 pixels deflate in several slices; 3 x 1 and 1 x 1 in one.
    const PngCase cases[] = {
        {"two colours: 1 bit", palettised(37, 11, 2), 1, 3},
        {"three colours: 2 bits", palettised(21, 9, 3), 2, 3},
        {"four colours: 2 bits", palettised(19, 5, 4), 2, 3},
        {"sixteen colours: 4 bits", palettised(33, 7, 16), 4, 3},
        {"236 colours: 8 bits, many slices", palettised(600, 700, 236), 8, 3},
        {"one pixel", palettised(1, 1, 2), 1, 3},
        {"grey ramp: 8-bit grey", greyRamp(300, 200), 8, 0},
        {"true colour: RGB", trueColour(300, 500), 8, 2},
    };
    for (const PngCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = pngBytes(c.picture);
        auto chunks = chunksOf(file);
        ASSERT_EQ(chunks["IHDR"].size(), 13u);
        // In IHDR, 4 bytes each of width and height come first, so byte 8 is the bit depth and
        // byte 9 the colour type: 0 is grey, 2 is RGB and 3 is palette.
        EXPECT_EQ(chunks["IHDR"][8], c.depth);
        EXPECT_EQ(chunks["IHDR"][9], c.colourType);
        if (c.colourType == 3) {
            EXPECT_EQ(chunks["PLTE"].size(), 3 * c.picture.palette.size()) << "every entry of the palette";
        } else {
            // Asks with count because the index operator would add an empty PLTE entry to the map.
            EXPECT_EQ(chunks.count("PLTE"), 0u);
        }
        const std::size_t channels = c.colourType == 2 ? 3 : 1;
        // Rows are packed, rounded up to whole bytes and led by one filter byte. At 37 pixels of 1
        // bit that is (37 + 7) / 8 + 1 = 6 bytes, and at 300 RGB pixels 901.
        const std::size_t stride =
            (std::size_t(c.picture.width) * channels * std::size_t(c.depth) + 7) / 8 + 1;
        const std::vector<std::uint8_t> rows =
            inflated(chunks["IDAT"], stride * std::size_t(c.picture.height));
        ASSERT_EQ(rows.size(), stride * std::size_t(c.picture.height));
        // The colour type stands in the loop's condition, so grey and RGB rows, which may carry a
        // filter, are passed over.
        for (int y = 0; c.colourType == 3 && y < c.picture.height; ++y) {
            ASSERT_EQ(rows[std::size_t(y) * stride], 0) << "no filter on palette rows, row " << y;
        }

        const QString path = m_dir.path() + "/picture.png";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char *>(file.data()), qint64(file.size()));
        out.close();
        // Colours are compared rather than indices, as the decoder may give back another depth or
        // palette for the same picture.
        const Picture back = decodePicture(FilePath(path.toStdString()));
        ASSERT_EQ(back.width, c.picture.width);
        ASSERT_EQ(back.height, c.picture.height);
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x)
                ASSERT_EQ(back.colourAt(x, y), c.picture.colourAt(x, y)) << x << "," << y;
    }
}

// Shards of a batch pinned to one core each must store the bytes of one run on all cores.
TEST_F(PngWriterTest, BytesDependOnThePictureAloneNotOnTheCores)
{
    const Picture picture = palettised(640, 800, 200);
    const Picture rgb = trueColour(500, 700);
    const std::vector<std::uint8_t> allCores = pngBytes(picture);
    const std::vector<std::uint8_t> allCoresRgb = pngBytes(rgb);
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first core the process is allowed on, as core 0 may be outside its set.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    // Makes sure that the default thread count follows the affinity; otherwise the second run
    // would use as many threads as the first and prove nothing.
    ASSERT_EQ(defaultThreadCount(), 1);
    const std::vector<std::uint8_t> oneCore = pngBytes(picture);
    const std::vector<std::uint8_t> oneCoreRgb = pngBytes(rgb);
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_TRUE(allCores == oneCore);
    EXPECT_TRUE(allCoresRgb == oneCoreRgb);
}

TEST_F(PngWriterTest, GifKeepsThePaletteAndRefusesTrueColour)
{
    const QString path = m_dir.path() + "/picture.gif";
    const Picture picture = palettised(40, 30, 16);
    encodePicture(FilePath(path.toStdString()), picture, kFormatGif, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both GIF signatures, GIF87a and GIF89a, begin this way.
    EXPECT_TRUE(file.read(6).startsWith("GIF8"));
    const Picture back = decodePicture(FilePath(path.toStdString()));
    ASSERT_TRUE(back.hasPalette());
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x)
            ASSERT_EQ(back.colourAt(x, y), picture.colourAt(x, y)) << x << "," << y;
    try {
        encodePicture(FilePath((m_dir.path() + "/rgb.gif").toStdString()), trueColour(4, 4), kFormatGif, 0);
        ADD_FAILURE() << "a true-colour GIF was stored";
    } catch (const KitError &error) {
        EXPECT_EQ(error.code(), KitErrorCode::UnsupportedOutputFormat);
    }
    // The refusal must also leave no empty or half-written file behind.
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/rgb.gif"));
}

} // namespace
} // namespace orvell::kit
