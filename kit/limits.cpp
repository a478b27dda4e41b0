/*
 * Refuses a picture size by throwing, with both sides as the detail, and otherwise simply returns.
 */
#include "limits.h"

#include <string>

#include "kit/kiterror.h"

namespace orvell::kit {

void checkPictureSize(std::int64_t width, std::int64_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0)
        throw KitError(KitErrorCode::InvalidSize, size);
    // The sides are tested first, so the product stays within 64 bits; 20000 x 20000 passes them
    // but exceeds the pixel limit.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        throw KitError(KitErrorCode::PictureTooLarge, size);
}

} // namespace orvell::kit
