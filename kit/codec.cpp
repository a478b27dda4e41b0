#include "codec.h"

#include <new>
#include <optional>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "kit/atomicfile.h"
#include "kit/bmpwriter.h"
#include "kit/declaredsize.h"
#include "kit/formatsniffer.h"
#include "kit/jpegdecoder.h"
#include "kit/kiterror.h"
#include "kit/limits.h"
#include "kit/magickloader.h"

namespace orvell::kit {

namespace {

// No picture file of the accepted sizes comes near this; larger ones are refused unread.
constexpr qint64 kMaxFileBytes = 1LL << 30;

constexpr int kLowestJpegQuality = 5;
constexpr int kHighestJpegQuality = 100;

std::vector<std::uint8_t> readFileBytes(const QString &path)
{
    const QFileInfo info(path);
    const std::string name = info.fileName().toStdString();
    if (!info.exists())
        throw KitError(KitErrorCode::FileNotFound, name);
    if (!info.isFile())
        throw KitError(KitErrorCode::NotAFile, name);
    if (info.size() > kMaxFileBytes)
        throw KitError(KitErrorCode::PictureTooLarge, name);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KitError(KitErrorCode::FileUnreadable, file.errorString().toStdString());
    std::vector<std::uint8_t> bytes(std::size_t(info.size()));
    qint64 done = 0;
    while (done < qint64(bytes.size())) {
        const qint64 got =
            file.read(reinterpret_cast<char *>(bytes.data()) + done, qint64(bytes.size()) - done);
        if (got < 0)
            throw KitError(KitErrorCode::FileUnreadable, file.errorString().toStdString());
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(std::size_t(done));
    return bytes;
}

bool validCompression(int formatCode, int compression)
{
    switch (formatCode) {
    case kFormatTiff:
    case kFormatTga: return compression == 0 || compression == 1;
    case kFormatPcx: return compression >= 0 && compression <= 2;
    case kFormatBmp:
    case kFormatDib: return compression == 0;
    case kFormatJpeg:
        return compression == 0 || (compression >= kLowestJpegQuality && compression <= kHighestJpegQuality);
    default: return false;
    }
}

void validatePicture(const Picture &picture)
{
    checkPictureSize(picture.width, picture.height);
    const int bits = picture.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        throw KitError(KitErrorCode::InvalidDepth);
    if (picture.pixels.size() != picture.rowBytes() * std::size_t(picture.height))
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the size");
    if (!picture.hasPalette())
        return;
    if (picture.palette.empty())
        throw KitError(KitErrorCode::NoPalette);
    if (picture.palette.size() > (std::size_t(1) << bits))
        throw KitError(KitErrorCode::InvalidColourCount, "palette too large for the depth");
    for (std::uint8_t index : picture.pixels)
        if (index >= picture.palette.size())
            throw KitError(KitErrorCode::InvalidPicture, "colour index outside the palette");
}

std::vector<std::uint8_t> encodeBytes(const Picture &picture, int formatCode, int compression)
{
    switch (formatCode) {
    case kFormatBmp: return bmpBytes(picture, BmpLayout::File);
    case kFormatDib: return bmpBytes(picture, BmpLayout::HeaderlessDib);
    case kFormatTiff: return encodeWithMagick(picture, MagickFormat::Tiff, compression);
    case kFormatTga: return encodeWithMagick(picture, MagickFormat::Tga, compression);
    case kFormatPcx: return encodeWithMagick(picture, MagickFormat::Pcx, compression);
    case kFormatJpeg:
        return encodeWithMagick(picture, MagickFormat::Jpeg,
                                compression == 0 ? kHighestJpegQuality : compression);
    default: throw KitError(KitErrorCode::UnsupportedOutputFormat, std::to_string(formatCode));
    }
}

bool knownFormat(int formatCode)
{
    return formatCode == kFormatTiff || formatCode == kFormatTga || formatCode == kFormatBmp ||
           formatCode == kFormatDib || formatCode == kFormatPcx || formatCode == kFormatJpeg;
}

} // namespace

Picture decodePicture(const QString &path)
{
    try {
        std::vector<std::uint8_t> bytes = readFileBytes(path);
        // JPEG is most of what a batch reads; libjpeg-turbo itself decodes it in a fraction of
        // GraphicsMagick's time and memory. Whatever it declines goes the general way.
        if (sniffFormat(bytes) == SourceFormat::Jpeg) {
            checkDeclaredSize(SourceFormat::Jpeg, bytes);
            if (std::optional<Picture> picture = decodeJpeg(bytes))
                return std::move(*picture);
        }
        return decodeWithMagick(std::move(bytes));
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

void encodePicture(const QString &path, const Picture &picture, int formatCode, int compression)
{
    if (!knownFormat(formatCode))
        throw KitError(KitErrorCode::UnsupportedOutputFormat, std::to_string(formatCode));
    if (!validCompression(formatCode, compression))
        throw KitError(KitErrorCode::InvalidCompression, std::to_string(compression));
    validatePicture(picture);
    try {
        // The temporary file comes first so that a missing or closed destination fails before
        // the work of encoding; it disappears again if anything below fails.
        AtomicFile file(path);
        file.write(encodeBytes(picture, formatCode, compression));
        file.commit();
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

} // namespace orvell::kit
