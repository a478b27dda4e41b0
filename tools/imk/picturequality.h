#pragma once

#include "kit/picture.h"

namespace orvell::bench {

/// Peak signal-to-noise ratio in dB of a picture (24-bit or palettised) against a reference of the same size,
/// over R, G and B.
[[nodiscard]] double psnr(const kit::Picture &reference, const kit::Picture &result);

/// The PSNR of both pictures after a Gaussian blur of sigma 1, as an eye at a normal distance judges a
/// dithered result.
[[nodiscard]] double blurredPsnr(const kit::Picture &reference, const kit::Picture &result);

} // namespace orvell::bench
