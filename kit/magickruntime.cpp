#include "magickruntime.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <malloc.h>
#include <string_view>

#include "kit/kiterror.h"
#include "kit/limits.h"

namespace orvell::kit {

namespace {

constexpr long long kMemoryLimit = 4LL * 1024 * 1024 * 1024;
constexpr std::size_t kMaxReasonLength = 160;

void setLimits()
{
    // Declared sizes are checked against these before pixel memory is taken, so a decompression
    // bomb fails cleanly; no disk-backed pixel cache, so a huge picture cannot fill the disk.
    MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPicturePixels);
    MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxPictureSide);
    MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxPictureSide);
    MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, kMemoryLimit);
    MagickLib::SetMagickResourceLimit(MagickLib::MapResource, kMemoryLimit);
    MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
}

// Removes the empty quoted file name, parenthesised parts that are empty, hold a path or point
// to the gm command's options, and bounds the length.
std::string tidyReason(std::string text)
{
    for (auto quotes = text.find(" \"\""); quotes != std::string::npos; quotes = text.find(" \"\""))
        text.erase(quotes, 3);
    for (auto open = text.find(" ("); open != std::string::npos; open = text.find(" (", open)) {
        const auto close = text.find(')', open);
        if (close == std::string::npos)
            break;
        const std::string inner = text.substr(open + 2, close - open - 2);
        if (inner.empty() || inner.find('/') != std::string::npos || inner.rfind("see -", 0) == 0)
            text.erase(open, close - open + 1);
        else
            open = close;
    }
    if (text.size() > kMaxReasonLength)
        text = text.substr(0, kMaxReasonLength) + "...";
    return text.empty() ? std::string("unknown reason") : text;
}

// GraphicsMagick's own fatal handler calls exit(). The library reaches it only where a small
// fixed-size allocation fails, which no file can cause within the limits above; should the
// system itself run out of memory, the failure comes back as a KitError instead. The library
// is built with unwind tables, so the exception passes its frames; what it held then is lost.
// Declared with the library's own attribute, which its handler type carries.
void throwFatalError(MagickLib::ExceptionType severity, const char *reason,
                     const char *description) MAGICK_FUNC_NORETURN;

void throwFatalError(const MagickLib::ExceptionType severity, const char *reason, const char *description)
{
    std::string text = reason ? reason : "";
    if (description && *description)
        text += std::string(" (") + description + ")";
    throw KitError(severity == MagickLib::ResourceLimitFatalError ? KitErrorCode::OutOfMemory
                                                                  : KitErrorCode::InternalError,
                   tidyReason(text));
}

// Some of the library's writers leave gaps in an output blob unwritten (libtiff seeks past the
// pad byte of an odd-length strip), so whatever the heap held there would be stored in the file.
// The library's memory is therefore handed out zeroed, by calloc: memory fresh from the system is
// zero already and stays untouched, so a pixel cache of the size a file declares costs nothing
// until the reader fills it, and a file whose data stops early fails without taking it.
void *zeroedAllocate(std::size_t size)
{
    return std::calloc(1, size);
}

// A block grows into a zeroed one of the new size rather than being zeroed past its old end,
// which would touch every page of a large one.
void *zeroedReallocate(void *memory, std::size_t size)
{
    if (!memory)
        return zeroedAllocate(size);
    const std::size_t before = malloc_usable_size(memory);
    if (size <= before)
        return std::realloc(memory, size);
    void *grown = zeroedAllocate(size);
    if (grown) {
        std::memcpy(grown, memory, before);
        std::free(memory);
    }
    return grown;
}

} // namespace

void ensureMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MagickLib::MagickAllocFunctions(std::free, zeroedAllocate, zeroedReallocate);
        Magick::InitializeMagick(nullptr);
        MagickLib::SetFatalErrorHandler(throwFatalError);
        setLimits();
    });
}

MagickExceptionInfo::MagickExceptionInfo()
{
    MagickLib::GetExceptionInfo(&m_info);
}

MagickExceptionInfo::~MagickExceptionInfo()
{
    MagickLib::DestroyExceptionInfo(&m_info);
}

std::string MagickExceptionInfo::reason() const
{
    std::string text = m_info.reason ? m_info.reason : "";
    if (m_info.description && *m_info.description &&
        std::string_view(m_info.description).find('/') == std::string_view::npos)
        text += " (" + std::string(m_info.description) + ")";
    return tidyReason(text);
}

std::string magickReason(const Magick::Exception &error)
{
    std::string text = error.what();
    // Magick++ formats "Magick: <reason> (<description>) reported by <source>:<line> (<function>)".
    if (const auto at = text.find(" reported by "); at != std::string::npos)
        text.erase(at);
    if (text.rfind("Magick: ", 0) == 0)
        text.erase(0, 8);
    return tidyReason(text);
}

} // namespace orvell::kit
