#pragma once

#include "kit/picture.h"

namespace orvell::kit {

/// The grey level of a colour by the Rec. 601 luma weights, rounded.
inline std::uint8_t greyLevel(Rgb c)
{
    return std::uint8_t((299u * c.r + 587u * c.g + 114u * c.b + 500u) / 1000u);
}

/// The 256-entry grey palette, entry i being (i, i, i).
Palette greyPalette();

/// The picture in grey: 8 bits a pixel with the grey palette, the index being the grey level.
[[nodiscard]] Picture toGreyscale(const Picture &picture);

} // namespace orvell::kit
