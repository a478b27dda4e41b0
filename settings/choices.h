#pragma once

#include <cstdint>

namespace orvell::settings {

/// The values of BatchSettings::RenderMode, one for each process option.
enum RenderModeValue : std::int16_t {
    kRenderNone = 0,
    kRenderGrey = 1,
    kRenderToPalette = 2,
    kRenderToColourCount = 3,
    kRenderCreatePalette = 4,
};

/// The main window's start-up choices, which the batch command takes as its defaults too.
inline constexpr int kDefaultFormatPosition = 3;  ///< "BMP" in the output format list
inline constexpr int kDefaultColoursPosition = 7; ///< "236" in the colour-count list
inline constexpr std::int32_t kDefaultColourCount = 236;
inline constexpr std::int16_t kDefaultJpegQuality = 80;

} // namespace orvell::settings
