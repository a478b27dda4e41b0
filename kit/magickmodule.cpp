// The entry of the GraphicsMagick module: the codecs, with every failure turned into an outcome.

#include "kit/magickmodule.h"

#include <exception>
#include <new>
#include <utility>

#include "kit/magickdecoder.h"
#include "kit/magickencoder.h"

namespace orvell::kit {

namespace {

// The bad_alloc handler must precede the std::exception one, its base class, or running out of
// memory would be reported as an internal error.
template <typename Work> MagickOutcome outcomeOf(Work work)
{
    try {
        work();
        return {};
    } catch (const KitError &error) {
        return {true, error.code(), error.detail()};
    } catch (const std::bad_alloc &) {
        // The detail stays empty, so building this outcome takes no memory while memory is short.
        return {true, KitErrorCode::OutOfMemory, {}};
    } catch (const std::exception &error) {
        return {true, KitErrorCode::InternalError, error.what()};
    } catch (...) {
        return {true, KitErrorCode::InternalError, "an unknown failure in GraphicsMagick"};
    }
}

MagickOutcome decode(std::vector<std::uint8_t> &bytes, Picture &picture)
{
    // The bytes are moved from, so the caller must not count on them afterwards; picture is
    // assigned only once decoding has succeeded.
    return outcomeOf([&] { picture = decodePictureBytes(std::move(bytes)); });
}

MagickOutcome encode(const Picture &picture, MagickFormat format, int compression,
                     std::vector<std::uint8_t> &bytes)
{
    return outcomeOf([&] { bytes = encodePictureBytes(picture, format, compression); });
}

constexpr MagickModule kModule{decode, encode};

} // namespace

} // namespace orvell::kit

// C linkage keeps the name unmangled: it must match kMagickModuleEntry, the string the loader
// passes to dlsym.
extern "C" __attribute__((visibility("default"))) const orvell::kit::MagickModule *orvellMagickModule()
{
    return &orvell::kit::kModule;
}
