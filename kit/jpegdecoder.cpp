#include "jpegdecoder.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

#include "kit/greyscale.h"
#include "kit/limits.h"
#include "kit/orientation.h"

namespace orvell::kit {

namespace {

constexpr unsigned kExifMarker = JPEG_APP0 + 1;

// libjpeg reports failures through callbacks; this one leaves the decode by a jump back to its start.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->escape, 1);
}

// A warning (a truncated or damaged stream libjpeg would patch over) is left to GraphicsMagick too.
void leaveOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        leaveOnError(info);
}

class Decompressor {
public:
    Decompressor()
    {
        m_info.err = jpeg_std_error(&m_trap.manager);
        m_trap.manager.error_exit = leaveOnError;
        m_trap.manager.emit_message = leaveOnWarning;
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_info); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    jpeg_decompress_struct &info() { return m_info; }
    std::jmp_buf &escape() { return m_trap.escape; }

private:
    jpeg_decompress_struct m_info{};
    ErrorTrap m_trap;
};

// The EXIF orientation in the file's markers, 1 (upright) when there is none.
int exifOrientation(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == kExifMarker)
            if (const int orientation = orientationOfExif({marker->data, marker->data_length}))
                return orientation;
    return 1;
}

// Adobe's writers store CMYK inverted and say so in their APP14 marker.
bool invertedCmyk(const jpeg_decompress_struct &info)
{
    return info.saw_Adobe_marker;
}

std::uint8_t fromCmyk(unsigned ink, unsigned black)
{
    return std::uint8_t(((255 - ink) * (255 - black) + 127) / 255);
}

void cmykRowToRgb(const std::uint8_t *cmyk, std::uint8_t *rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned c = inverted ? 255u - cmyk[0] : cmyk[0], m = inverted ? 255u - cmyk[1] : cmyk[1],
                       y = inverted ? 255u - cmyk[2] : cmyk[2], k = inverted ? 255u - cmyk[3] : cmyk[3];
        rgb[0] = fromCmyk(c, k);
        rgb[1] = fromCmyk(m, k);
        rgb[2] = fromCmyk(y, k);
    }
}

// Everything libjpeg may jump out of: no object with a destructor is made between the setjmp
// and the end, so the jump skips nothing. The picture belongs to the caller.
bool decompress(Decompressor &decompressor, std::span<const std::uint8_t> bytes, Picture &picture,
                std::vector<std::uint8_t> &cmykRow, int &orientation)
{
    jpeg_decompress_struct &info = decompressor.info();
    if (setjmp(decompressor.escape()))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (!grey && !cmyk && info.num_components != 3)
        return false;
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    checkPictureSize(info.image_width, info.image_height);
    orientation = exifOrientation(info);

    jpeg_start_decompress(&info);
    picture = grey ? makePalettised(int(info.output_width), int(info.output_height), greyPalette())
                   : makeTrueColour(int(info.output_width), int(info.output_height), {});
    picture.bitsPerPixel = grey ? 8 : 24;
    if (cmyk)
        cmykRow.resize(std::size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : picture.row(y);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (cmyk)
            cmykRowToRgb(cmykRow.data(), picture.row(y), picture.width, invertedCmyk(info));
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

std::optional<Picture> decodeJpeg(std::span<const std::uint8_t> bytes)
{
    Decompressor decompressor;
    Picture picture;
    std::vector<std::uint8_t> cmykRow;
    int orientation = 1;
    if (!decompress(decompressor, bytes, picture, cmykRow, orientation))
        return std::nullopt;
    return turnedUpright(std::move(picture), orientation);
}

} // namespace orvell::kit
