#pragma once

#include <cstdint>

namespace orvell::kit {

// Generous for real photos (a 256-megapixel picture is 768 MiB at 24 bits), small enough that a
// file declaring an absurd size fails before anything large is allocated.
inline constexpr std::int64_t kMaxPicturePixels = 256LL * 1024 * 1024;
inline constexpr int kMaxPictureSide = 65535;

/// A KitError unless a picture of this size may be made: both sides positive and within the limits.
void checkPictureSize(std::int64_t width, std::int64_t height);

} // namespace orvell::kit
