#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kiterror.h"
#include "kit/picture.h"

// GraphicsMagick and the thirty-odd libraries it brings (HEIF, AVIF, JPEG XL, x265 ...) take
// longer to load and start than the kit takes to reduce a photo, so the kit's GraphicsMagick
// codecs live in a module of their own, loaded the first time a picture needs them: a run that
// reads JPEG and writes BMP or DIB never loads them.

namespace orvell::kit {

/// The output formats written through GraphicsMagick.
enum class MagickFormat { Tiff, Tga, Pcx, Jpeg, Gif };

/// How a call into the module ended: a failure carries the code and detail of its KitError.
struct MagickOutcome {
    bool failed = false;
    KitErrorCode code = KitErrorCode::InternalError;
    std::string detail;
};

/// The module's codecs. The module and the kit are built together and share these types, but
/// each has its own copy of the kit's code, so no exception crosses between them.
struct MagickModule {
    MagickOutcome (*decode)(std::vector<std::uint8_t> &bytes, Picture &picture);
    MagickOutcome (*encode)(const Picture &picture, MagickFormat format, int compression,
                            std::vector<std::uint8_t> &bytes);
};

/// The module's file, in lib/orvell beside the program's folder, and the function in it that
/// returns its codecs.
inline constexpr char kMagickModuleFile[] = "orvell-magick.so";
inline constexpr char kMagickModuleEntry[] = "orvellMagickModule";
using MagickModuleEntry = const MagickModule *();

} // namespace orvell::kit
