#pragma once

#include "kit/picture.h"

namespace orvell::kit {

/// The picture at 24 bits a pixel; a 24-bit picture comes back as a copy.
[[nodiscard]] Picture widenToTrueColour(const Picture &picture);

} // namespace orvell::kit
