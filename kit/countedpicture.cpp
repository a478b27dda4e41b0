#include "countedpicture.h"

#include "kit/codec.h"
#include "kit/wuquantiser.h"

namespace orvell::kit {

CountedPicture decodeCountingColours(const FilePath &path)
{
    ColourCounter counter(kWuHistogramBits);
    bool followed = false;
    CountedPicture counted{
        decodePicture(
            path, [&](std::span<const std::uint8_t> rows) { counter.add(rows); }, followed),
        std::nullopt};
    if (followed)
        counted.colours = counter.histogram();
    return counted;
}

} // namespace orvell::kit
