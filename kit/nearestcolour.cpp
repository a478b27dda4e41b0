#include "nearestcolour.h"

#include "kit/kiterror.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace orvell::kit {

NearestColour::NearestColour(const Palette &palette)
    : m_parents(std::size_t(1) << (3 * kParentBits)), m_cells(std::size_t(1) << (3 * kCellBits))
{
    if (palette.empty() || palette.size() > 256)
        throw KitError(KitErrorCode::InvalidPalette,
                       "a palette of " + std::to_string(palette.size()) + " entries, 1 to 256 allowed");
    // A repeated entry never has the lowest index at its distance, so only its first copy counts.
    m_entries.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (std::find(palette.begin(), palette.begin() + std::ptrdiff_t(i), palette[i]) == palette.begin() + std::ptrdiff_t(i))
            m_entries.push_back(Candidate{palette[i].r, palette[i].g, palette[i].b, std::uint8_t(i)});
}

namespace {

int squared(int v)
{
    return v * v;
}

} // namespace

NearestColour::Cell NearestColour::collect(const Candidate *from, std::uint32_t count, Rgb colour, int shift,
                                           std::vector<Candidate> &pool)
{
    const int span = (1 << shift) - 1;
    const int loR = colour.r >> shift << shift, loG = colour.g >> shift << shift, loB = colour.b >> shift << shift;
    const int hiR = loR + span, hiG = loG + span, hiB = loB + span;

    // An entry whose nearest point in the cell is farther than some entry's farthest point can
    // never win inside the cell.
    std::array<int, 256> nearest;
    int bound = std::numeric_limits<int>::max();
    for (std::uint32_t i = 0; i < count; ++i) {
        const int r = from[i].r, g = from[i].g, b = from[i].b;
        nearest[i] = squared(std::max(loR - r, 0) + std::max(r - hiR, 0))
            + squared(std::max(loG - g, 0) + std::max(g - hiG, 0))
            + squared(std::max(loB - b, 0) + std::max(b - hiB, 0));
        const int farthest = squared(std::max(r - loR, hiR - r)) + squared(std::max(g - loG, hiG - g))
            + squared(std::max(b - loB, hiB - b));
        bound = std::min(bound, farthest);
    }

    std::array<Candidate, 256> kept;
    std::uint32_t keptCount = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (nearest[i] <= bound)
            kept[keptCount++] = from[i];

    // f(p) = |p − e|² − |p − m|² is linear in p, so its least value over the cell is at a
    // corner, found axis by axis. When that is above 0, m is nearer than e everywhere in the
    // cell and e can go, whatever becomes of m.
    const auto dominates = [&](const Candidate &m, const Candidate &e) {
        const auto term = [](int mv, int ev, int lo, int hi) { return (mv - ev) * (2 * (mv > ev ? lo : hi) - ev - mv); };
        return term(m.r, e.r, loR, hiR) + term(m.g, e.g, loG, hiG) + term(m.b, e.b, loB, hiB) > 0;
    };
    Cell cell;
    cell.offset = std::uint32_t(pool.size());
    for (std::uint32_t i = 0; i < keptCount; ++i) {
        bool beaten = false;
        for (std::uint32_t j = 0; j < keptCount && !beaten; ++j)
            beaten = j != i && dominates(kept[j], kept[i]);
        if (!beaten)
            pool.push_back(kept[i]);
    }
    cell.count = std::uint32_t(pool.size()) - cell.offset;
    return cell;
}

const NearestColour::Cell &NearestColour::fillCell(Rgb colour, std::size_t cellIndex)
{
    const std::size_t parentIndex = (std::size_t(colour.r >> kParentShift) << (2 * kParentBits))
        | (std::size_t(colour.g >> kParentShift) << kParentBits) | std::size_t(colour.b >> kParentShift);
    Cell &parent = m_parents[parentIndex];
    if (parent.count == 0)
        parent = collect(m_entries.data(), std::uint32_t(m_entries.size()), colour, kParentShift, m_parentCandidates);
    // A cell lies inside its parent, so only the parent's candidates can be nearest in it.
    Cell &cell = m_cells[cellIndex];
    cell = collect(m_parentCandidates.data() + parent.offset, parent.count, colour, kCellShift, m_candidates);
    return cell;
}

} // namespace orvell::kit
