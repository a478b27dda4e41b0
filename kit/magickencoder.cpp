/*
 * Encodes a picture in memory: a GraphicsMagick image is built from it, given its format name and
 * compression, and written to a library buffer that is copied into the returned vector.
 * ensureMagick comes before any image is made. Library failures, whether thrown or left in the
 * exception record, become WriteFailed.
 */
#include "magickencoder.h"

#include <memory>

#include <Magick++.h>

#include "kit/kiterror.h"
#include "kit/magickpicture.h"
#include "kit/magickruntime.h"

namespace orvell::kit {

namespace {

struct MagickFree {
    void operator()(void *memory) const { MagickLib::MagickFree(memory); }
};

Magick::Image imageFor(const Picture &picture, MagickFormat format)
{
    // JPEG cannot store a palette, so a picture with one is expanded to true colour unless the
    // palette is grey.
    if (format == MagickFormat::Jpeg)
        return hasGreyPalette(picture) ? greyImage(picture) : trueColourImage(picture);
    return picture.hasPalette() ? paletteImage(picture) : trueColourImage(picture);
}

const char *magickName(MagickFormat format)
{
    switch (format) {
    case MagickFormat::Tiff: return "TIFF";
    case MagickFormat::Tga: return "TGA";
    case MagickFormat::Pcx: return "PCX";
    case MagickFormat::Jpeg: return "JPEG";
    case MagickFormat::Gif: return "GIF";
    }
    return "";
}

void applyCompression(Magick::Image &image, MagickFormat format, int compression)
{
    // The number's meaning depends on the format: 1 picks LZW for TIFF and RLE for TGA, any other
    // value none; for JPEG it is the quality, and PCX and GIF ignore it.
    switch (format) {
    case MagickFormat::Tiff:
        image.compressType(compression == 1 ? Magick::LZWCompression : Magick::NoCompression);
        break;
    case MagickFormat::Tga:
        image.compressType(compression == 1 ? Magick::RLECompression : Magick::NoCompression);
        break;
    case MagickFormat::Pcx:
    case MagickFormat::Gif: break;
    case MagickFormat::Jpeg: image.quality(unsigned(compression)); break;
    }
}

} // namespace

std::vector<std::uint8_t> encodePictureBytes(const Picture &picture, MagickFormat format, int compression)
{
    ensureMagick();
    try {
        Magick::Image image = imageFor(picture, format);
        image.magick(magickName(format));
        applyCompression(image, format, compression);

        MagickExceptionInfo exception;
        std::size_t length = 0;
        // The buffer belongs to the caller and must go back through MagickFree, also when a throw
        // below leaves early.
        const std::unique_ptr<void, MagickFree> data(
            MagickLib::ImageToBlob(image.imageInfo(), image.image(), &length, exception.get()));
        // A recorded error discards even a buffer that did come back.
        if (exception.isError() || !data || length == 0)
            throw KitError(KitErrorCode::WriteFailed,
                           exception.isError() ? exception.reason() : "no data written");
        const auto *bytes = static_cast<const std::uint8_t *>(data.get());
        return std::vector<std::uint8_t>(bytes, bytes + length);
    } catch (const Magick::Exception &error) {
        // The KitError thrown above is no Magick::Exception, so it passes this handler unchanged.
        throw KitError(KitErrorCode::WriteFailed, magickReason(error));
    }
}

} // namespace orvell::kit
