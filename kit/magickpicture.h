#pragma once

#include <Magick++.h>

#include "kit/picture.h"

namespace orvell::kit {

/// How pictureFromImage treats the alpha channel.
struct AlphaRule {
    /// Reads an alpha channel that is zero everywhere as absent, as the reserved fourth byte of
    /// 32-bit BMP pixels is.
    bool ignoreIfAllTransparent = false;
};

/// Our picture of a decoded image: its palette kept when it has one of at most 256 entries, grey
/// pictures as 8 bits on a grey ramp, everything else 24-bit; alpha is composited onto white.
[[nodiscard]] Picture pictureFromImage(const Magick::Image &image, AlphaRule alphaRule = {});

/// An indexed image with exactly the picture's palette, every entry in order.
[[nodiscard]] Magick::Image paletteImage(const Picture &picture);

/// A true-colour image of the picture's colours, whatever its depth.
[[nodiscard]] Magick::Image trueColourImage(const Picture &picture);

/// A greyscale image of a palettised picture whose palette holds only greys.
[[nodiscard]] Magick::Image greyImage(const Picture &picture);

/// True when every palette entry is a grey (red, green and blue equal).
[[nodiscard]] bool hasGreyPalette(const Picture &picture);

} // namespace orvell::kit
