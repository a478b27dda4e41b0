#include "pngdecoder.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

#include "kit/limits.h"

namespace orvell::kit {

namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void readFromSource(png_structp png, png_bytep out, png_size_t size)
{
    Source &source = *static_cast<Source *>(png_get_io_ptr(png));
    if (source.bytes.size() - source.at < size)
        png_error(png, "the file ends early");
    std::memcpy(out, source.bytes.data() + source.at, size);
    source.at += size;
}

// libpng leaves a failed decode by a jump back to its start; a warning (a damaged chunk libpng
// would pass over) leaves the same way, so the file is left to GraphicsMagick too.
void leaveDecode(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

class Reader {
public:
    Reader()
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveDecode, leaveDecode))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {}
    ~Reader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    [[nodiscard]] bool ready() const { return m_png && m_info; }
    png_structp png() { return m_png; }
    png_infop info() { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

// The palette of the file, or the levels of its grey depth.
Palette paletteOf(png_structp png, png_infop info, int colourType, int depth)
{
    Palette palette;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE)
            for (int i = 0; i < count; ++i)
                palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        return palette;
    }
    const int levels = 1 << depth;
    for (int i = 0; i < levels; ++i) {
        const auto grey = std::uint8_t(i * 255 / (levels - 1));
        palette.push_back({grey, grey, grey});
    }
    return palette;
}

bool takenWhole(png_structp png, png_infop info, int colourType, int depth)
{
    const bool kind = colourType == PNG_COLOR_TYPE_PALETTE || colourType == PNG_COLOR_TYPE_GRAY ||
                      (colourType == PNG_COLOR_TYPE_RGB && depth == 8);
    return kind && depth <= 8 && !png_get_valid(png, info, PNG_INFO_tRNS);
}

// Everything libpng may jump out of: no object with a destructor is made between the setjmp
// and the end, so the jump skips nothing. The picture belongs to the caller.
bool decompress(Reader &reader, Source &source, Picture &picture)
{
    png_structp png = reader.png();
    png_infop info = reader.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    const std::uint32_t width = png_get_image_width(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (!takenWhole(png, info, colourType, depth))
        return false;
    checkPictureSize(width, height);
    picture.width = int(width);
    picture.height = int(height);
    if (colourType != PNG_COLOR_TYPE_RGB) {
        picture.palette = paletteOf(png, info, colourType, depth);
        if (picture.palette.empty())
            return false;
        picture.bitsPerPixel = bitsForPaletteSize(picture.palette.size());
    }
    png_set_packing(png); // an index a byte
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    resizeMapped(picture.pixels, picture.rowBytes() * std::size_t(picture.height));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < picture.height; ++y)
            png_read_row(png, picture.row(y), nullptr);
    png_read_end(png, nullptr);
    return true;
}

bool indexesWithinPalette(const Picture &picture)
{
    for (std::uint8_t index : picture.pixels)
        if (index >= picture.palette.size())
            return false;
    return true;
}

// GraphicsMagick gives a palette picture within its palette, and a colour one in grey when all
// its pixels are grey, which is left to it.
bool asGraphicsMagickGivesIt(const Picture &picture)
{
    return picture.hasPalette() ? indexesWithinPalette(picture) : !allPixelsGrey(picture);
}

} // namespace

std::optional<Picture> decodePng(std::span<const std::uint8_t> bytes)
{
    Reader reader;
    if (!reader.ready())
        return std::nullopt;
    Source source{bytes};
    Picture picture;
    if (!decompress(reader, source, picture) || !asGraphicsMagickGivesIt(picture))
        return std::nullopt;
    return picture;
}

} // namespace orvell::kit
