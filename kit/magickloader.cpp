#include "magickloader.h"

#include <string>
#include <utility>

#include <dlfcn.h>

namespace orvell::kit {

namespace {

// Never unloaded: GraphicsMagick keeps its state for the rest of the process.
const MagickModule *loadModule()
{
    void *handle = dlopen(kMagickModuleFile, RTLD_NOW | RTLD_LOCAL);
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
