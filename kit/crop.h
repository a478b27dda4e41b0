#pragma once

#include "kit/picture.h"
#include "kit/rect.h"

namespace orvell::kit {

/// The part of the picture inside the rectangle (clipped to the picture), with its palette.
/// A KitError when nothing of the rectangle lies inside the picture.
[[nodiscard]] Picture cropPicture(const Picture &picture, Rect rect);

} // namespace orvell::kit
