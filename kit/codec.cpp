#include "codec.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/atomicfile.h"
#include "kit/bmpdecoder.h"
#include "kit/bmpwriter.h"
#include "kit/declaredsize.h"
#include "kit/formatsniffer.h"
#include "kit/gifdecoder.h"
#include "kit/jpegdecoder.h"
#include "kit/kiterror.h"
#include "kit/limits.h"
#include "kit/magickloader.h"
#include "kit/pngdecoder.h"
#include "kit/pngwriter.h"

namespace orvell::kit {

namespace {

// No picture file of the accepted sizes comes near this; larger ones are refused unread.
constexpr off_t kMaxFileBytes = off_t(1) << 30;

KitError unreadable(int errnum)
{
    return KitError(KitErrorCode::FileUnreadable, std::generic_category().message(errnum));
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const char *path)
        : m_fd(::open(path, O_RDONLY | O_CLOEXEC))
    {}
    ~ReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Fills the bytes from the file's start, or as much as it holds; a failed read raises its error.
std::size_t readUpTo(const ReadOnlyFile &file, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw unreadable(errno);
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

std::vector<std::uint8_t> readFileBytes(const FilePath &path)
{
    // The name without its folders, as a message about the file shows it.
    const std::string name = std::filesystem::path(path.bytes()).filename().string();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw KitError(KitErrorCode::FileNotFound, name);
    if (!S_ISREG(info.st_mode))
        throw KitError(KitErrorCode::NotAFile, name);
    if (info.st_size > kMaxFileBytes)
        throw KitError(KitErrorCode::PictureTooLarge, name);

    const ReadOnlyFile file(path.c_str());
    if (file.fd() < 0)
        throw unreadable(errno);
    std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
    bytes.resize(readUpTo(file, bytes));
    return bytes;
}

bool validCompression(int formatCode, int compression)
{
    switch (formatCode) {
    case kFormatTiff:
    case kFormatTga: return compression == 0 || compression == 1;
    case kFormatPcx: return compression >= 0 && compression <= 2;
    case kFormatBmp:
    case kFormatDib:
    case kFormatPng:
    case kFormatGif: return compression == 0;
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

// PNG whole as libpng packs it, and the formats GraphicsMagick encodes, whole as it does; nothing
// for BMP and DIB, which our own writer packs a few rows at a time.
std::optional<std::vector<std::uint8_t>> wholeEncoding(const Picture &picture, int formatCode,
                                                       int compression)
{
    switch (formatCode) {
    case kFormatBmp:
    case kFormatDib: return std::nullopt;
    case kFormatTiff: return encodeWithMagick(picture, MagickFormat::Tiff, compression);
    case kFormatTga: return encodeWithMagick(picture, MagickFormat::Tga, compression);
    case kFormatPcx: return encodeWithMagick(picture, MagickFormat::Pcx, compression);
    case kFormatJpeg:
        return encodeWithMagick(picture, MagickFormat::Jpeg,
                                compression == 0 ? kHighestJpegQuality : compression);
    case kFormatPng: return pngBytes(picture);
    case kFormatGif: return encodeWithMagick(picture, MagickFormat::Gif, compression);
    default: throw KitError(KitErrorCode::UnsupportedOutputFormat, std::to_string(formatCode));
    }
}

BmpLayout bmpLayoutOf(int formatCode)
{
    return formatCode == kFormatBmp ? BmpLayout::File : BmpLayout::HeaderlessDib;
}

void writeEncoded(const Picture &picture, int formatCode, int compression,
                  const std::function<void(std::span<const std::uint8_t>)> &write)
{
    if (const std::optional<std::vector<std::uint8_t>> whole =
            wholeEncoding(picture, formatCode, compression))
        return write(*whole);
    writeBmp(picture, bmpLayoutOf(formatCode), write);
}

// Writes what `fill` gives the file to a new file that replaces the one at path once complete.
template <typename Fill> void storeAtomically(const FilePath &path, const Fill &fill)
{
    try {
        AtomicFile file(path);
        fill(file);
        file.commit();
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

bool knownFormat(int formatCode)
{
    return formatCode == kFormatTiff || formatCode == kFormatTga || formatCode == kFormatBmp ||
           formatCode == kFormatDib || formatCode == kFormatPcx || formatCode == kFormatJpeg ||
           formatCode == kFormatPng || formatCode == kFormatGif;
}

void checkStorable(const Picture &picture, int formatCode, int compression)
{
    if (!knownFormat(formatCode))
        throw KitError(KitErrorCode::UnsupportedOutputFormat, std::to_string(formatCode));
    if (!validCompression(formatCode, compression))
        throw KitError(KitErrorCode::InvalidCompression, std::to_string(compression));
    validatePicture(picture);
    if (formatCode == kFormatGif && !picture.hasPalette())
        throw KitError(KitErrorCode::UnsupportedOutputFormat, "GIF holds at most 256 colours");
}

using DirectDecoder = std::optional<Picture> (*)(std::span<const std::uint8_t>);

// The kit's own reader of the format, or none where only GraphicsMagick reads it.
DirectDecoder directDecoder(SourceFormat format)
{
    switch (format) {
    case SourceFormat::Jpeg: return &decodeJpeg;
    case SourceFormat::Png: return &decodePng;
    case SourceFormat::Gif: return &decodeGif;
    case SourceFormat::Bmp: return &decodeBmp;
    case SourceFormat::Dib: return &decodeDib;
    default: return nullptr;
    }
}

} // namespace

std::optional<std::uint64_t> declaredPixelCount(const FilePath &path)
{
    // Enough for the header of every format it tells, behind the usual metadata.
    constexpr std::size_t kHeadBytes = 256 * 1024;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) // a FIFO would block the open
        return std::nullopt;
    const ReadOnlyFile file(path.c_str());
    if (file.fd() < 0)
        return std::nullopt;
    try {
        std::vector<std::uint8_t> head(std::min<std::size_t>(kHeadBytes, std::size_t(info.st_size)));
        head.resize(readUpTo(file, head));
        const std::optional<SourceFormat> format = sniffFormat(head);
        return format ? declaredPixelCount(*format, head) : std::nullopt;
    } catch (const std::exception &) { // no memory, or a failed read that decodePicture reports
        return std::nullopt;
    }
}

Picture decodePicture(const FilePath &path)
{
    bool followed = false;
    return decodePicture(path, {}, followed);
}

Picture decodePicture(const FilePath &path, const RowsFollower &follow, bool &followed)
{
    followed = false;
    try {
        std::vector<std::uint8_t> bytes = readFileBytes(path);
        // JPEG is most of what a batch reads; libjpeg-turbo itself decodes it in a fraction of
        // GraphicsMagick's time and memory, as libpng and our own readers do opaque PNGs and
        // GIFs, which GraphicsMagick holds at ten bytes a pixel, and plain BMPs, for which
        // loading GraphicsMagick alone takes longer than the rest of the work. Whatever they
        // decline goes the general way.
        const std::optional<SourceFormat> format = sniffFormat(bytes);
        if (const DirectDecoder decode = format ? directDecoder(*format) : nullptr) {
            checkDeclaredSize(*format, bytes);
            std::optional<Picture> picture =
                follow && format == SourceFormat::Jpeg ? decodeJpeg(bytes, follow, followed) : decode(bytes);
            if (picture)
                return std::move(*picture);
        }
        return decodeWithMagick(std::move(bytes));
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

void encodePicture(const FilePath &path, const Picture &picture, int formatCode, int compression)
{
    checkStorable(picture, formatCode, compression);
    // The temporary file comes first so that a missing or closed destination fails before the
    // work of encoding; it disappears again if anything below fails.
    storeAtomically(path, [&](AtomicFile &file) {
        writeEncoded(picture, formatCode, compression,
                     [&](std::span<const std::uint8_t> bytes) { file.write(bytes); });
    });
}

std::vector<std::uint8_t> encodedPicture(const Picture &picture, int formatCode, int compression)
{
    checkStorable(picture, formatCode, compression);
    try {
        if (std::optional<std::vector<std::uint8_t>> whole = wholeEncoding(picture, formatCode, compression))
            return std::move(*whole);
        std::vector<std::uint8_t> encoded;
        writeBmp(picture, bmpLayoutOf(formatCode), [&](std::span<const std::uint8_t> bytes) {
            encoded.insert(encoded.end(), bytes.begin(), bytes.end());
        });
        return encoded;
    } catch (const std::bad_alloc &) {
        throw KitError(KitErrorCode::OutOfMemory);
    }
}

void storeEncoded(const FilePath &path, std::span<const std::uint8_t> encoded)
{
    storeAtomically(path, [&](AtomicFile &file) { file.write(encoded); });
}

} // namespace orvell::kit
