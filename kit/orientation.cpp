/*
 * Finds the orientation tag in an EXIF block and rearranges a picture's pixels to undo it.
 * orientationOfExif checks the signature and byte order, then walks one tag directory through a
 * TiffReader, answering 0 as soon as something does not fit. turnedUpright fills a new picture
 * pixel by pixel, asking SourceOf where each one is stored.
 */
#include "orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvell::kit {

namespace {

constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

class TiffReader {
public:
    TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
        : m_tiff(tiff)
        , m_bigEndian(bigEndian)
    {}

    // Subtracting rather than adding keeps a huge offset from wrapping round. u16 and u32 check
    // nothing themselves, so their bytes must be known to be present before the call.
    bool has(std::size_t offset, std::size_t bytes) const
    {
        return offset <= m_tiff.size() && bytes <= m_tiff.size() - offset;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return m_bigEndian ? std::uint16_t(m_tiff[at] << 8 | m_tiff[at + 1])
                           : std::uint16_t(m_tiff[at + 1] << 8 | m_tiff[at]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        return m_bigEndian ? std::uint32_t(u16(at)) << 16 | u16(at + 2)
                           : std::uint32_t(u16(at + 2)) << 16 | u16(at);
    }

private:
    std::span<const std::uint8_t> m_tiff;
    bool m_bigEndian;
};

// Where the picture's pixel (x, y) comes from in the stored picture, for each orientation: a
// stored picture of orientation o shows upright once its pixels are read this way.
struct SourceOf {
    int orientation;
    int storedWidth;
    int storedHeight;

    std::pair<int, int> operator()(int x, int y) const
    {
        // Orientation 6 with a 4x3 stored picture: h is 2, so the upright top left pixel (0, 0)
        // comes from stored (0, 2), the bottom left.
        const int w = storedWidth - 1, h = storedHeight - 1;
        switch (orientation) {
        case 2: return {w - x, y};
        case 3: return {w - x, h - y};
        case 4: return {x, h - y};
        case 5: return {y, x};
        case 6: return {y, h - x};
        case 7: return {w - y, h - x};
        case 8: return {w - y, x};
        default: return {x, y};
        }
    }
};

bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace

int orientationOfExif(std::span<const std::uint8_t> app1)
{
    if (app1.size() < sizeof kExifSignature ||
        std::memcmp(app1.data(), kExifSignature, sizeof kExifSignature) != 0)
        return 0;
    // Offsets in the block count from the TIFF header, so the signature is cut off first.
    const std::span<const std::uint8_t> tiff = app1.subspan(sizeof kExifSignature);
    if (tiff.size() < 8 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M'))
        return 0;
    const TiffReader reader(tiff, tiff[0] == 'M');
    const std::size_t ifd = reader.u32(4);
    if (!reader.has(ifd, 2))
        return 0;
    const std::size_t entries = reader.u16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a two-byte count: with ifd 8, entry 2 starts at 34.
        const std::size_t entry = ifd + 2 + 12 * i;
        if (!reader.has(entry, 12))
            return 0;
        if (reader.u16(entry) != kOrientationTag)
            continue;
        if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1)
            return 0;
        // A single short sits in the first two bytes of the value field in either byte order.
        const int orientation = reader.u16(entry + 8);
        return orientation >= 1 && orientation <= 8 ? orientation : 0;
    }
    return 0;
}

Picture turnedUpright(Picture picture, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return picture;
    // The copy brings depth and palette; its pixels are all overwritten below, and swapping the
    // sides leaves the byte count the same.
    Picture upright = picture;
    if (swapsSides(orientation))
        std::swap(upright.width, upright.height);
    const SourceOf source{orientation, picture.width, picture.height};
    const std::size_t bytes = std::size_t(picture.bytesPerPixel());
    for (int y = 0; y < upright.height; ++y) {
        std::uint8_t *to = upright.row(y);
        for (int x = 0; x < upright.width; ++x, to += bytes) {
            const auto [sx, sy] = source(x, y);
            std::copy_n(picture.row(sy) + std::size_t(sx) * bytes, bytes, to);
        }
    }
    return upright;
}

} // namespace orvell::kit
