#include "distinctcolours.h"

#include "kit/kiterror.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace orvell::kit {

namespace {

constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu; // no 24-bit colour has this key

std::uint32_t colourKey(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]);
}

} // namespace

std::optional<Palette> distinctColours(const Picture &rgb24, std::size_t limit)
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
    std::vector<std::uint32_t> found;

    std::uint32_t previous = kEmptySlot;
    const std::uint8_t *p = rgb24.pixels.data();
    const std::uint8_t *end = p + rgb24.pixels.size();
    for (; p != end; p += 3) {
        const std::uint32_t key = colourKey(p);
        if (key == previous)
            continue;
        previous = key;
        std::size_t slot = std::size_t((key * 0x9E3779B1u) >> hashShift);
        while (table[slot] != kEmptySlot && table[slot] != key)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == key)
            continue;
        if (found.size() == limit)
            return std::nullopt;
        table[slot] = key;
        found.push_back(key);
    }

    std::sort(found.begin(), found.end());
    Palette colours;
    colours.reserve(found.size());
    for (const std::uint32_t key : found)
        colours.push_back(Rgb{std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)});
    return colours;
}

} // namespace orvell::kit
