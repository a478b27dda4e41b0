#pragma once

#include <algorithm>
#include <cstdint>

#include <QString>

#include "kit/codec.h"

namespace orvell::settings {

/// The values of BatchSettings::RenderMode, one for each process option.
enum RenderModeValue : std::int16_t {
    kRenderNone = 0,
    kRenderGrey = 1,
    kRenderToPalette = 2,
    kRenderToColourCount = 3,
    kRenderCreatePalette = 4,
};

/// The values of BatchSettings::NamingMode.
enum NamingModeValue : std::int16_t {
    kKeepSourceNames = 0,
    kSerialNames = 1,
};

/// The main window's start-up choices, which the batch command takes as its defaults too.
inline constexpr int kDefaultFormatPosition = 3;  ///< "BMP" in the output format list
inline constexpr int kDefaultColoursPosition = 7; ///< "236" in the colour-count list
inline constexpr std::int32_t kDefaultColourCount = 236;
inline constexpr std::int16_t kDefaultJpegQuality = 80;
inline constexpr QLatin1String kDefaultRootName("VRN");

/// "32k" in the colour-count list: the entries before it are counts, "32k" and "16M" follow.
inline constexpr int k32kPosition = 9;

/// The lowest JPEG quality a run stores with, the codec's lowest: the quality bar and --quality
/// go lower, and a lower value is taken as this one.
inline constexpr std::int16_t kLowestJpegQuality = kit::kLowestJpegQuality;

/// The JPEG quality a run stores with for a chosen value.
inline std::int16_t storedJpegQuality(int chosen)
{
    return std::int16_t(std::max<int>(chosen, kLowestJpegQuality));
}

} // namespace orvell::settings
