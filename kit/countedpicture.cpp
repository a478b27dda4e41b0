#include "countedpicture.h"

#include "kit/codec.h"
#include "kit/wuquantiser.h"

namespace orvell::kit {

CountedPicture decodeCountingColours(const FilePath &path)
{
    // Made at the first rows, as most files that give none are not counted.
    std::optional<ColourCounter> counter;
    bool followed = false;
    CountedPicture counted{decodePicture(
                               path,
                               [&](std::span<const std::uint8_t> rows) {
                                   if (!counter)
                                       counter.emplace(kWuHistogramBits);
                                   counter->add(rows);
                               },
                               followed),
                           std::nullopt};
    if (followed && counter)
        counted.colours = counter->histogram();
    return counted;
}

} // namespace orvell::kit
