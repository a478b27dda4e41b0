#include "magickloader.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <dlfcn.h>

namespace orvell::kit {

namespace {

// The module lies in lib/orvell beside the running program's folder, installed or built; found
// from the program's own path, neither the working folder nor the environment can change what
// is loaded.
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw KitError(KitErrorCode::InternalError,
                       "cannot find the program's own folder: " + error.message());
    return (program.parent_path() / ORVELL_MODULE_FROM_PROGRAM / kMagickModuleFile).string();
}

// Never unloaded: GraphicsMagick keeps its state for the rest of the process.
const MagickModule *loadModule()
{
    void *handle = dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw KitError(KitErrorCode::InternalError,
                       std::string("cannot load the GraphicsMagick codecs: ") + dlerror());
    auto *entry = reinterpret_cast<MagickModuleEntry *>(dlsym(handle, kMagickModuleEntry));
    if (!entry)
        throw KitError(KitErrorCode::InternalError, std::string("no codecs in ") + kMagickModuleFile);
    return entry();
}

// Loaded once for all threads; a failed load is tried again on the next call.
const MagickModule &module()
{
    static const MagickModule *const loaded = loadModule();
    return *loaded;
}

void throwIfFailed(MagickOutcome outcome)
{
    if (outcome.failed)
        throw KitError(outcome.code, outcome.detail);
}

} // namespace

Picture decodeWithMagick(std::vector<std::uint8_t> bytes)
{
    Picture picture;
    throwIfFailed(module().decode(bytes, picture));
    return picture;
}

std::vector<std::uint8_t> encodeWithMagick(const Picture &picture, MagickFormat format, int compression)
{
    std::vector<std::uint8_t> bytes;
    throwIfFailed(module().encode(picture, format, compression, bytes));
    return bytes;
}

} // namespace orvell::kit
