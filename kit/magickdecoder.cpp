#include "magickdecoder.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <Magick++.h>

#include "kit/declaredsize.h"
#include "kit/dibheader.h"
#include "kit/formatsniffer.h"
#include "kit/kiterror.h"
#include "kit/magickpicture.h"
#include "kit/magickruntime.h"
#include "kit/magickworkarounds.h"

namespace orvell::kit {

namespace {

const char *magickName(SourceFormat format)
{
    switch (format) {
    case SourceFormat::Bmp:
    case SourceFormat::Dib: return "BMP";
    case SourceFormat::Tiff: return "TIFF";
    case SourceFormat::Jpeg: return "JPEG";
    case SourceFormat::Png: return "PNG";
    case SourceFormat::Gif: return "GIF";
    case SourceFormat::Pcx: return "PCX";
    case SourceFormat::Dcx: return "DCX";
    case SourceFormat::Tga: return "TGA";
    }
    return "";
}

std::vector<std::uint8_t> withFileHeader(const std::vector<std::uint8_t> &dib)
{
    const std::optional<std::uint32_t> offset = dibPixelOffset(dib);
    if (!offset || dib.size() > 0xFFFFFFFFu - kBmpFileHeaderSize)
        throw KitError(KitErrorCode::UnsupportedFormat);
    const auto header =
        bmpFileHeader(std::uint32_t(dib.size() + kBmpFileHeaderSize), *offset + kBmpFileHeaderSize);
    std::vector<std::uint8_t> bmp;
    bmp.reserve(dib.size() + header.size());
    bmp.insert(bmp.end(), header.begin(), header.end());
    bmp.insert(bmp.end(), dib.begin(), dib.end());
    return bmp;
}

// GraphicsMagick's severities do not tell a broken file from a valid variant it lacks (libpng
// errors arrive as coder errors), so the reason decides.
bool isUnsupportedVariant(const std::string &reason)
{
    static constexpr std::string_view kMarkers[] = {
        "nsupported",
        "not supported",
        "Unrecognized bits per pixel",
        "Unrecognized compression",
        "Unrecognized image compression",
        "No decode delegate",
    };
    return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                       [&](std::string_view marker) { return reason.find(marker) != std::string::npos; });
}

KitError readError(const MagickExceptionInfo &exception)
{
    std::string reason = exception.reason();
    if (reason.rfind("Coder did not return an image", 0) == 0)
        reason = "no picture in the file";
    // With no disk cache allowed, running out of the disk limit means the pixels did not fit in
    // memory.
    if (exception.severity() == MagickLib::ResourceLimitError) {
        const bool memory =
            reason.find("emory") != std::string::npos || reason.find("Disk") != std::string::npos;
        return KitError(memory ? KitErrorCode::OutOfMemory : KitErrorCode::PictureTooLarge, reason);
    }
    if (exception.severity() == MagickLib::MissingDelegateError || isUnsupportedVariant(reason))
        return KitError(KitErrorCode::UnsupportedFormat, reason);
    return KitError(KitErrorCode::CorruptData, reason);
}

Magick::Image readImage(const std::vector<std::uint8_t> &bytes, SourceFormat format)
{
    Magick::Image image;
    // Only a "FORMAT:" prefix on the name makes GraphicsMagick use that coder: given the format
    // alone it still guesses one from the bytes, so a TGA with "DICM" at byte 128 went to DICOM.
    image.magick(magickName(format));
    image.fileName(std::string(magickName(format)) + ':'); // after magick(), which clears it
    image.subImage(0);
    image.subRange(1);
    MagickExceptionInfo exception;
    MagickLib::Image *read =
        MagickLib::BlobToImage(image.imageInfo(), bytes.data(), bytes.size(), exception.get());
    if (read) {
        if (MagickLib::Image *rest = read->next) {
            read->next = nullptr;
            rest->previous = nullptr;
            MagickLib::DestroyImageList(rest);
        }
        image.replaceImage(read);
    }
    if (exception.isError())
        throw readError(exception);
    if (!read)
        throw KitError(KitErrorCode::CorruptData, "no picture in the file");
    return image;
}

void turnToRgb(Magick::Image &image)
{
    switch (image.colorSpace()) {
    case MagickLib::UndefinedColorspace:
    case MagickLib::RGBColorspace:
    case MagickLib::GRAYColorspace:
    case MagickLib::TransparentColorspace:
    case MagickLib::sRGBColorspace: break;
    default: image.colorSpace(MagickLib::RGBColorspace); break;
    }
}

void turnUpright(Magick::Image &image)
{
    const MagickLib::OrientationType orientation = image.orientation();
    if (orientation != MagickLib::UndefinedOrientation && orientation != MagickLib::TopLeftOrientation)
        image.autoOrient();
}

// Magick++ throws warnings only after it has stored its result, so they are no failure.
template <typename Step> void ignoringWarnings(Magick::Image &image, Step step)
{
    try {
        step(image);
    } catch (const Magick::Warning &) {
    }
}

void flipRows(Picture &picture)
{
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.row(top), picture.row(top) + picture.rowBytes(), picture.row(bottom));
}

void flipColumns(Picture &picture)
{
    const std::size_t size = std::size_t(picture.bytesPerPixel());
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t *row = picture.row(y);
        for (int left = 0, right = picture.width - 1; left < right; ++left, --right)
            std::swap_ranges(row + std::size_t(left) * size, row + std::size_t(left + 1) * size,
                             row + std::size_t(right) * size);
    }
}

// TIFF and PCX colour maps have 2^bits entries whatever the palette; writers pad them with
// black. Trailing black entries no pixel uses are that padding, not colours of the picture;
// a two-entry map is never padding, as two is the smallest map there is.
void dropPalettePadding(Picture &picture)
{
    if (!picture.hasPalette())
        return;
    std::vector<bool> used(picture.palette.size(), false);
    for (std::uint8_t index : picture.pixels)
        used[index] = true;
    std::size_t entries = picture.palette.size();
    while (entries > 2 && !used[entries - 1] && picture.palette[entries - 1] == Rgb{0, 0, 0})
        --entries;
    picture.palette.resize(entries);
    picture.bitsPerPixel = bitsForPaletteSize(entries);
}

} // namespace

Picture decodePictureBytes(std::vector<std::uint8_t> bytes)
{
    ensureMagick();
    std::optional<SourceFormat> format = sniffFormat(bytes);
    if (!format)
        throw KitError(KitErrorCode::UnsupportedFormat);
    checkDeclaredSize(*format, bytes);
    try {
        if (*format == SourceFormat::Dib) {
            bytes = withFileHeader(bytes);
            format = SourceFormat::Bmp;
        }
        const MagickWorkaround workaround = prepareForMagick(*format, bytes);
        Magick::Image image = readImage(bytes, *format);
        bytes = {};
        ignoringWarnings(image, turnToRgb);
        ignoringWarnings(image, turnUpright);
        Picture picture = pictureFromImage(image, {.ignoreIfAllTransparent = *format == SourceFormat::Bmp});
        if (workaround.flipRows)
            flipRows(picture);
        if (workaround.flipColumns)
            flipColumns(picture);
        if (*format == SourceFormat::Tiff || *format == SourceFormat::Pcx)
            dropPalettePadding(picture);
        return picture;
    } catch (const Magick::Exception &error) {
        throw KitError(KitErrorCode::CorruptData, magickReason(error));
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

} // namespace orvell::kit
