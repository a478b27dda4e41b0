#pragma once

#include <algorithm>

namespace orvell::kit {

/// A rectangle in pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }

    /// The part of this rectangle that lies inside a picture of the given size.
    Rect clippedTo(int pictureWidth, int pictureHeight) const
    {
        const int left = std::max(x, 0);
        const int top = std::max(y, 0);
        const long right = std::min<long>(long(x) + width, pictureWidth);
        const long bottom = std::min<long>(long(y) + height, pictureHeight);
        return {left, top, int(std::max<long>(right - left, 0)), int(std::max<long>(bottom - top, 0))};
    }
};

} // namespace orvell::kit
