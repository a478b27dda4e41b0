#include "distinctcolours.h"

#include "kit/kiterror.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <vector>

namespace orvell::kit {

namespace {

constexpr std::uint32_t kEmptySlot = 0; // slots hold an index into the colours found, plus one

std::uint32_t colourKey(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]);
}

Rgb colourOfKey(std::uint32_t key)
{
    return Rgb{std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
}

} // namespace

std::optional<std::vector<ColourCount>> distinctColourCounts(const Picture &rgb24, std::size_t limit)
{
    if (rgb24.bitsPerPixel != 24)
        throw KitError(KitErrorCode::InvalidDepth, "counting colours needs a 24-bit picture");
    if (rgb24.pixels.size() != rgb24.pixelCount() * 3)
        throw KitError(KitErrorCode::InvalidPicture, "pixel data does not match the picture size");

    // Open addressing at a load of at most a quarter keeps probe chains short. A picture cannot
    // hold more colours than pixels or than 2^24, which bounds the table for a huge limit.
    const std::size_t most = std::min({limit, rgb24.pixelCount(), std::size_t(1) << 24});
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 4 * (most + 1)));
    const int hashShift = 32 - std::countr_zero(slots);
    std::vector<std::uint32_t> table(slots, kEmptySlot);
    std::vector<std::uint32_t> keys;
    std::vector<std::uint64_t> counts; // of keys[i]

    // Neighbouring pixels most often share their colour, which is then counted without a look-up.
    std::uint32_t previous = 0xFFFFFFFFu; // no 24-bit colour has this key
    std::size_t previousIndex = 0;
    const std::uint8_t *p = rgb24.pixels.data();
    const std::uint8_t *end = p + rgb24.pixels.size();
    for (; p != end; p += 3) {
        const std::uint32_t key = colourKey(p);
        if (key != previous) {
            std::size_t slot = std::size_t((key * 0x9E3779B1u) >> hashShift);
            while (table[slot] != kEmptySlot && keys[table[slot] - 1] != key)
                slot = (slot + 1) & (slots - 1);
            if (table[slot] == kEmptySlot) {
                if (keys.size() == limit)
                    return std::nullopt;
                keys.push_back(key);
                counts.push_back(0);
                table[slot] = std::uint32_t(keys.size());
            }
            previous = key;
            previousIndex = table[slot] - 1;
        }
        ++counts[previousIndex];
    }

    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<ColourCount> colours;
    colours.reserve(keys.size());
    for (const std::uint32_t i : order)
        colours.push_back(ColourCount{colourOfKey(keys[i]), counts[i]});
    return colours;
}

std::optional<Palette> distinctColours(const Picture &rgb24, std::size_t limit)
{
    std::optional<std::vector<ColourCount>> counted = distinctColourCounts(rgb24, limit);
    if (!counted)
        return std::nullopt;
    Palette colours;
    colours.reserve(counted->size());
    for (const ColourCount &c : *counted)
        colours.push_back(c.colour);
    return colours;
}

} // namespace orvell::kit
