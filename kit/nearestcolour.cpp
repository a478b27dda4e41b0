#include "nearestcolour.h"

#include "kit/kiterror.h"
#include "kit/parallel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

namespace orvell::kit {

NearestColour::NearestColour(const Palette &palette)
    : m_parents(std::size_t(1) << (3 * kParentBits))
    , m_cells(std::size_t(1) << (3 * kCellBits))
{
    if (palette.empty() || palette.size() > 256)
        throw KitError(KitErrorCode::InvalidPalette,
                       "a palette of " + std::to_string(palette.size()) + " entries, 1 to 256 allowed");
    // A repeated entry never has the lowest index at its distance, so only its first copy counts.
    m_entries.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (std::find(palette.begin(), palette.begin() + std::ptrdiff_t(i), palette[i]) ==
            palette.begin() + std::ptrdiff_t(i))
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
    const int loR = colour.r >> shift << shift, loG = colour.g >> shift << shift,
              loB = colour.b >> shift << shift;
    const int hiR = loR + span, hiG = loG + span, hiB = loB + span;

    // An entry whose nearest point in the cell is farther than some entry's farthest point can
    // never win inside the cell.
    std::array<int, 256> nearest;
    int bound = std::numeric_limits<int>::max();
    for (std::uint32_t i = 0; i < count; ++i) {
        const int r = from[i].r, g = from[i].g, b = from[i].b;
        nearest[i] = squared(std::max(loR - r, 0) + std::max(r - hiR, 0)) +
                     squared(std::max(loG - g, 0) + std::max(g - hiG, 0)) +
                     squared(std::max(loB - b, 0) + std::max(b - hiB, 0));
        const int farthest = squared(std::max(r - loR, hiR - r)) + squared(std::max(g - loG, hiG - g)) +
                             squared(std::max(b - loB, hiB - b));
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
        const auto term = [](int mv, int ev, int lo, int hi) {
            return (mv - ev) * (2 * (mv > ev ? lo : hi) - ev - mv);
        };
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
    cell.count = std::uint16_t(pool.size() - cell.offset);
    cell.only = pool[cell.offset].index;
    return cell;
}

std::uint32_t NearestColour::parentOf(Rgb colour)
{
    return (std::uint32_t(colour.r >> kParentShift) << (2 * kParentBits)) |
           (std::uint32_t(colour.g >> kParentShift) << kParentBits) | std::uint32_t(colour.b >> kParentShift);
}

NearestColour::Cell NearestColour::collectParent(Rgb colour, std::vector<Candidate> &pool) const
{
    return collect(m_entries.data(), std::uint32_t(m_entries.size()), colour, kParentShift, pool);
}

// A cell lies inside its parent, so only the parent's candidates can be nearest in it.
NearestColour::Cell NearestColour::collectCell(Rgb colour, std::vector<Candidate> &pool) const
{
    const Cell &parent = m_parents[parentOf(colour)];
    return collect(m_parentCandidates.data() + parent.offset, parent.count, colour, kCellShift, pool);
}

const NearestColour::Cell &NearestColour::fillCell(Rgb colour, std::uint32_t cellIndex)
{
    Cell &parent = m_parents[parentOf(colour)];
    if (parent.count == 0)
        parent = collectParent(colour, m_parentCandidates);
    Cell &cell = m_cells[cellIndex];
    cell = collectCell(colour, m_candidates);
    return cell;
}

namespace {

// The lowest colour of a cell of a grid of 2^bits levels a channel.
Rgb cornerOf(std::uint32_t index, int bits)
{
    const int shift = 8 - bits;
    const std::uint32_t mask = (1u << bits) - 1;
    return Rgb{std::uint8_t((index >> (2 * bits) & mask) << shift),
               std::uint8_t((index >> bits & mask) << shift), std::uint8_t((index & mask) << shift)};
}

} // namespace

// Each part collects into a pool of its own; the pools are then appended in part order and the
// parts' cells moved to point into the shared pool.
template <typename Collect>
void NearestColour::fillInParallel(std::span<const std::uint32_t> indices, int threads, int bits,
                                   std::vector<Cell> &table, std::vector<Candidate> &pool, Collect collectOne)
{
    constexpr std::size_t kLeastCellsAPart = 512;
    const int parts = partsFor(indices.size(), kLeastCellsAPart, threads);
    std::vector<std::vector<Candidate>> pools(static_cast<std::size_t>(parts));
    std::vector<std::vector<std::pair<std::uint32_t, Cell>>> filled(static_cast<std::size_t>(parts));
    forEachSlice(indices.size(), parts, [&](std::size_t begin, std::size_t end, int part) {
        for (std::size_t i = begin; i < end; ++i)
            filled[std::size_t(part)].emplace_back(
                indices[i], collectOne(cornerOf(indices[i], bits), pools[std::size_t(part)]));
    });
    for (std::size_t part = 0; part < pools.size(); ++part) {
        const auto base = std::uint32_t(pool.size());
        pool.insert(pool.end(), pools[part].begin(), pools[part].end());
        for (auto [index, cell] : filled[part]) {
            cell.offset += base;
            table[index] = cell;
        }
    }
}

std::vector<std::uint32_t> occupiedCells(const Picture &rgb24, int threads)
{
    constexpr std::size_t kLeastRowsAPart = 64;
    const auto rows = std::size_t(rgb24.height);
    const int parts = partsFor(rows, kLeastRowsAPart, threads);
    std::vector<std::vector<std::uint8_t>> seen(static_cast<std::size_t>(parts),
                                                std::vector<std::uint8_t>(NearestColour::kGridCells));
    forEachSlice(rows, parts, [&](std::size_t begin, std::size_t end, int part) {
        std::uint8_t *mine = seen[std::size_t(part)].data();
        for (std::size_t y = begin; y < end; ++y) {
            const std::uint8_t *p = rgb24.row(int(y));
            for (int x = 0; x < rgb24.width; ++x, p += 3)
                mine[NearestColour::cellOf(Rgb{p[0], p[1], p[2]})] = 1;
        }
    });
    std::vector<std::uint32_t> cells;
    for (std::uint32_t i = 0; i < NearestColour::kGridCells; ++i)
        if (std::any_of(seen.begin(), seen.end(), [i](const std::vector<std::uint8_t> &part) { return part[i] != 0; }))
            cells.push_back(i);
    return cells;
}

void NearestColour::prefill(std::span<const std::uint32_t> cells, int threads)
{
    std::vector<bool> parentWanted(m_parents.size(), false);
    std::vector<std::uint32_t> parents, openCells;
    for (const std::uint32_t index : cells) {
        if (m_cells[index].count != 0)
            continue;
        openCells.push_back(index);
        const std::uint32_t parent = parentOf(cornerOf(index, kCellBits));
        if (m_parents[parent].count == 0 && !parentWanted[parent]) {
            parentWanted[parent] = true;
            parents.push_back(parent);
        }
    }
    fillInParallel(parents, threads, kParentBits, m_parents, m_parentCandidates,
                   [this](Rgb colour, std::vector<Candidate> &pool) { return collectParent(colour, pool); });
    fillInParallel(openCells, threads, kCellBits, m_cells, m_candidates,
                   [this](Rgb colour, std::vector<Candidate> &pool) { return collectCell(colour, pool); });
}

void NearestColour::prefillAll(int threads)
{
    std::vector<std::uint32_t> cells(kGridCells);
    std::iota(cells.begin(), cells.end(), 0u);
    prefill(cells, threads);
}

} // namespace orvell::kit
