#include "nearestcolour.h"

#include "kit/kiterror.h"
#include "kit/parallel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

namespace orvell::kit {

NearestColour::NearestColour(const Palette &palette)
{
    for (int level = 0; level < kLevels; ++level)
        m_levels[std::size_t(level)].cells.resize(std::size_t(1) << (3 * bitsOf(level)));
    Leaf unfilled;
    unfilled.entries[0] = kSplitMark;
    m_slots.assign(kGridCells, unfilled);
    m_leaves.resize(1);
    m_rests.resize(1);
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

    // Nearest the cell's centre first (coordinates doubled to stay whole): the few entries that
    // survive come early, so most others meet one that beats them within a test or two.
    const int centreR = loR + hiR, centreG = loG + hiG, centreB = loB + hiB;
    std::array<std::uint32_t, 256> order;
    std::uint32_t keptCount = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (nearest[i] <= bound)
            order[keptCount++] =
                std::uint32_t(squared(2 * from[i].r - centreR) + squared(2 * from[i].g - centreG) +
                              squared(2 * from[i].b - centreB))
                    << 8 |
                i;
    std::sort(order.begin(), order.begin() + keptCount);

    // f(p) = |p − e|² − |p − m|² is linear in p, so its least value over the cell is at a
    // corner, found axis by axis. When that is above 0, m is nearer than e everywhere in the
    // cell and e can go, whatever becomes of m. Being nearer everywhere is transitive, so testing
    // against the entries kept so far and then the kept ones among themselves leaves exactly those
    // no entry beats.
    const auto dominates = [&](const Candidate &m, const Candidate &e) {
        const auto term = [](int mv, int ev, int lo, int hi) {
            return (mv - ev) * (2 * (mv > ev ? lo : hi) - ev - mv);
        };
        return term(m.r, e.r, loR, hiR) + term(m.g, e.g, loG, hiG) + term(m.b, e.b, loB, hiB) > 0;
    };
    const auto beatenAmong = [&](const Candidate &e, const Candidate *begin, const Candidate *end) {
        return std::any_of(begin, end, [&](const Candidate &m) { return &m != &e && dominates(m, e); });
    };
    std::array<Candidate, 256> kept;
    std::uint32_t survivors = 0;
    for (std::uint32_t k = 0; k < keptCount; ++k) {
        const Candidate &e = from[order[k] & 0xFF];
        if (!beatenAmong(e, kept.data(), kept.data() + survivors))
            kept[survivors++] = e;
    }
    Cell cell;
    cell.offset = std::uint32_t(pool.size());
    for (std::uint32_t i = 0; i < survivors; ++i)
        if (!beatenAmong(kept[i], kept.data(), kept.data() + survivors))
            pool.push_back(kept[i]);
    cell.count = std::uint16_t(pool.size() - cell.offset);
    return cell;
}

namespace {

// Candidates by index, as a leaf takes them; sorted where they are collected, a prefill sorts
// on all its threads.
template <typename Candidate> void sortByIndex(Candidate *candidates, std::uint32_t count)
{
    std::sort(candidates, candidates + count,
              [](const Candidate &a, const Candidate &b) { return a.index < b.index; });
}

} // namespace

// A cell lies inside its parent, so only the parent's candidates can be nearest in it. A whole
// cell of the finest grid comes back sorted by index.
NearestColour::Cell NearestColour::collectAt(int level, Rgb colour, std::vector<Candidate> &pool) const
{
    const Cell cell = collectFrom(level, colour, pool);
    if (level == kLevels - 1 && cell.count <= kLeafSize)
        sortByIndex(pool.data() + cell.offset, cell.count);
    return cell;
}

NearestColour::Cell NearestColour::collectFrom(int level, Rgb colour, std::vector<Candidate> &pool) const
{
    const int shift = 8 - bitsOf(level);
    if (level == 0)
        return collect(m_entries.data(), std::uint32_t(m_entries.size()), colour, shift, pool);
    const Level &parents = m_levels[std::size_t(level - 1)];
    const Cell &parent = parents.cells[indexAt(colour, bitsOf(level - 1))];
    return collect(parents.candidates.data() + parent.offset, parent.count, colour, shift, pool);
}

namespace {

// Runs collect(i, pool, cells) for each of count items on up to `threads` threads, each part into
// a pool of its own, then joins the pools in part order onto `into`: every item's cellsEach cells
// come back in item order with their offsets in `into`, the same for any number of threads.
template <typename CellType, typename Candidate, typename Collect>
std::vector<CellType> collectInParts(std::size_t count, std::size_t cellsEach, int threads,
                                     std::vector<Candidate> &into, Collect collect)
{
    constexpr std::size_t kLeastItemsAPart = 2;
    // Cells near the palette cost many times those far from it and lie together, so the parts
    // are many more than the threads for the threads to share the work out evenly; one thread
    // asked for does it all itself.
    constexpr int kPartsAThread = 8;
    const int parts = threads > 1 ? partsFor(count, kLeastItemsAPart, threads * kPartsAThread) : 1;
    std::vector<CellType> cells(count * cellsEach);
    std::vector<std::vector<Candidate>> pools(static_cast<std::size_t>(parts));
    std::vector<std::pair<std::size_t, std::size_t>> items(static_cast<std::size_t>(parts));
    forEachSlice(count, parts, [&](std::size_t begin, std::size_t end, int part) {
        items[std::size_t(part)] = {begin, end};
        for (std::size_t i = begin; i < end; ++i)
            collect(i, pools[std::size_t(part)], cells.data() + i * cellsEach);
    });
    for (std::size_t part = 0; part < pools.size(); ++part) {
        const auto base = std::uint32_t(into.size());
        into.insert(into.end(), pools[part].begin(), pools[part].end());
        for (std::size_t i = items[part].first * cellsEach; i < items[part].second * cellsEach; ++i)
            cells[i].offset += base;
    }
    return cells;
}

} // namespace

// Fills the colour's cell of a grid coarser than the finest, its parents first, where not yet filled.
void NearestColour::fillCoarser(Rgb colour, int level)
{
    Level &grid = m_levels[std::size_t(level)];
    const std::uint32_t index = indexAt(colour, bitsOf(level));
    if (grid.cells[index].count != 0)
        return;
    if (level > 0)
        fillCoarser(colour, level - 1);
    grid.cells[index] = collectAt(level, colour, grid.candidates);
}

const NearestColour::Leaf &NearestColour::fillCell(Rgb colour)
{
    constexpr int finest = kLevels - 1;
    fillCoarser(colour, finest - 1);
    const std::uint32_t index = cellOf(colour);
    Level &grid = m_levels[finest];
    grid.cells[index] = collectAt(finest, colour, grid.candidates);
    if (grid.cells[index].count <= kLeafSize) {
        storeWholeCell(index);
    } else {
        std::array<Cell, kSubcells> subcells;
        collectSubcells(index, m_subcellCandidates, subcells.data());
        storeSubcells(index, subcells.data());
    }
    return m_slots[index];
}

std::uint32_t NearestColour::nearestInRest(std::uint32_t leaf, Rgb colour, Scored best) const
{
    // The rest has higher indices than the leaf, ascending, so the first nearest is the lowest.
    const Cell &rest = m_rests[leaf];
    for (std::uint32_t i = 0; i < rest.count; ++i)
        best = nearer(best, scored(packed(m_subcellCandidates[rest.offset + i]), colour));
    return best.entry;
}

// A leaf of the first of the candidates, sorted by index.
NearestColour::Leaf NearestColour::leafOf(const Candidate *candidates, std::uint32_t count)
{
    Leaf leaf;
    for (std::uint32_t i = 0; i < kLeafSize; ++i)
        leaf.entries[i] = packed(candidates[std::min(i, count - 1)]);
    return leaf;
}

void NearestColour::storeWholeCell(std::uint32_t cellIndex)
{
    Level &finest = m_levels[kLevels - 1];
    const Cell &cell = finest.cells[cellIndex];
    m_slots[cellIndex] = leafOf(finest.candidates.data() + cell.offset, cell.count);
}

// A 6-bit cell lies inside its 5-bit cell, so only that cell's candidates can be nearest in it.
void NearestColour::collectSubcells(std::uint32_t cellIndex, std::vector<Candidate> &pool,
                                    Cell *subcells) const
{
    const Cell &cell = grid().cells[cellIndex];
    const Candidate *candidates = grid().candidates.data() + cell.offset;
    const Rgb corner = cornerOfGridCell(cellIndex, kCellBits);
    constexpr int bit = 7 - kCellBits;
    for (std::uint32_t s = 0; s < kSubcells; ++s) {
        const Rgb subcorner{std::uint8_t(corner.r | (s >> 2 & 1) << bit),
                            std::uint8_t(corner.g | (s >> 1 & 1) << bit),
                            std::uint8_t(corner.b | (s & 1) << bit)};
        subcells[s] = collect(candidates, cell.count, subcorner, bit, pool);
        sortByIndex(pool.data() + subcells[s].offset, subcells[s].count);
    }
}

void NearestColour::storeSubcells(std::uint32_t cellIndex, const Cell *subcells)
{
    Leaf &slot = m_slots[cellIndex];
    slot.entries = {kSplitMark, 0, 0, std::uint32_t(m_leaves.size())};
    for (std::uint32_t s = 0; s < kSubcells; ++s) {
        const Cell &subcell = subcells[s];
        m_leaves.push_back(leafOf(m_subcellCandidates.data() + subcell.offset, subcell.count));
        m_rests.emplace_back();
        if (subcell.count > kLeafSize) {
            m_rests.back() = Cell{subcell.offset + kLeafSize, std::uint16_t(subcell.count - kLeafSize)};
            slot.entries[kRestBits] |= 1u << s;
        }
    }
}

// The leaf holding every entry that can be nearest in a fine cell, if one holds them all.
const NearestColour::Leaf *NearestColour::leafOfFineCell(std::uint32_t fineCell) const
{
    const Rgb corner = cornerOfGridCell(fineCell, kFineBits);
    const Leaf &slot = m_slots[cellOf(corner)];
    if (isHead(slot))
        return &slot;
    const std::uint32_t subcell = subcellOf(corner);
    return slot.entries[kRestBits] >> subcell & 1 ? nullptr : &m_leaves[slot.entries[kFirstLeaf] + subcell];
}

// The region where an entry is the answer is convex, as each rival bounds it by a plane; so an
// entry nearest all eight corners of a cell is nearest throughout it.
std::uint8_t NearestColour::sharedByCorners(std::uint32_t fineCell, const Leaf &leaf)
{
    const Rgb corner = cornerOfGridCell(fineCell, kFineBits);
    constexpr int span = (1 << (8 - kFineBits)) - 1;
    const std::uint32_t atCorner = nearestInLeafAtOnce(leaf, corner).entry;
    for (int k = 1; k < 8; ++k) {
        const Rgb c{std::uint8_t(corner.r + (k >> 2 & 1) * span),
                    std::uint8_t(corner.g + (k >> 1 & 1) * span), std::uint8_t(corner.b + (k & 1) * span)};
        if (nearestInLeafAtOnce(leaf, c).entry != atCorner)
            return kNoSharedEntry;
    }
    return indexIn(atCorner);
}

std::vector<std::uint8_t> NearestColour::prefillShared(const ColourHistogram &histogram, int threads)
{
    prefill(nearestColourCells(histogram), threads);
    return sharedEntries(histogram);
}

std::vector<std::uint8_t> NearestColour::sharedEntries(const ColourHistogram &histogram) const
{
    if (histogram.bitsPerChannel != kFineBits)
        throw KitError(KitErrorCode::InternalError, "shared entries of a histogram not on the 6-bit grid");
    // The cells of one candidate cost nothing to find and hold about half the pixels of those one
    // entry is nearest throughout: with fewer than a quarter of the pixels in them, the corners of
    // the others are not worth testing.
    std::vector<std::uint8_t> shared(std::size_t(1) << (3 * kFineBits), kNoSharedEntry);
    std::uint64_t pixels = 0, sharedPixels = 0;
    for (const ColourCell &cell : histogram.cells) {
        pixels += cell.count;
        const Leaf *leaf = leafOfFineCell(cell.index);
        if (leaf != nullptr && leaf->entries[0] == leaf->entries[kLeafSize - 1]) {
            shared[cell.index] = indexIn(leaf->entries[0]);
            sharedPixels += cell.count;
        }
    }
    if (4 * sharedPixels < pixels)
        return {};
    for (const ColourCell &cell : histogram.cells) {
        const Leaf *leaf = leafOfFineCell(cell.index);
        if (leaf != nullptr && leaf->entries[0] != leaf->entries[kLeafSize - 1]) {
            shared[cell.index] = sharedByCorners(cell.index, *leaf);
            sharedPixels += shared[cell.index] != kNoSharedEntry ? cell.count : 0;
        }
    }
    if (2 * sharedPixels < pixels)
        return {};
    return shared;
}

namespace {

// Sifting a candidate for a cell takes some tens of nanoseconds: fewer than this are sifted
// sooner on one thread than threads are woken to share them, as for a small palette.
constexpr std::size_t kLeastSiftedForThreads = 4096;

int threadsToSift(std::size_t candidates, int threads)
{
    return candidates >= kLeastSiftedForThreads ? threads : 1;
}

} // namespace

void NearestColour::fillInParallel(std::span<const std::uint32_t> indices, int threads, int level)
{
    std::size_t sifted = 0;
    for (const std::uint32_t index : indices)
        sifted += level == 0 ? m_entries.size()
                             : m_levels[std::size_t(level - 1)]
                                   .cells[indexAt(cornerOfGridCell(index, bitsOf(level)), bitsOf(level - 1))]
                                   .count;
    Level &grid = m_levels[std::size_t(level)];
    const std::vector<Cell> cells =
        collectInParts<Cell>(indices.size(), 1, threadsToSift(sifted, threads), grid.candidates,
                             [&](std::size_t i, std::vector<Candidate> &pool, Cell *cell) {
                                 *cell = collectAt(level, cornerOfGridCell(indices[i], bitsOf(level)), pool);
                             });
    for (std::size_t i = 0; i < indices.size(); ++i)
        grid.cells[indices[i]] = cells[i];
}

void NearestColour::splitInParallel(std::span<const std::uint32_t> indices, int threads)
{
    std::size_t sifted = 0;
    for (const std::uint32_t index : indices)
        sifted += kSubcells * grid().cells[index].count;
    const std::vector<Cell> subcells =
        collectInParts<Cell>(indices.size(), kSubcells, threadsToSift(sifted, threads), m_subcellCandidates,
                             [&](std::size_t i, std::vector<Candidate> &pool, Cell *cells) {
                                 collectSubcells(indices[i], pool, cells);
                             });
    for (std::size_t i = 0; i < indices.size(); ++i)
        storeSubcells(indices[i], subcells.data() + i * kSubcells);
}

namespace {

// One bit a cell of NearestColour's grid; the 32 cells along blue of one red and green are a word.
constexpr int kCellLevels = 32;
using CellBits = std::array<std::uint32_t, kCellLevels * kCellLevels>;

// The cells whose bits are set, ascending.
std::vector<std::uint32_t> listed(const CellBits &cells)
{
    std::vector<std::uint32_t> list;
    for (std::uint32_t i = 0; i < NearestColour::kGridCells; ++i)
        if (cells[i >> 5] >> (i & 31) & 1)
            list.push_back(i);
    return list;
}

CellBits blueGrown(const CellBits &cells, int reach)
{
    CellBits grown{};
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (int d = 0; d <= reach; ++d)
            grown[i] |= cells[i] << d | cells[i] >> d;
    return grown;
}

// Grown by reach along green (stride 1 in words) or red (stride kCellLevels).
CellBits grownAlong(const CellBits &cells, int reach, int stride)
{
    CellBits grown{};
    for (int i = 0; i < int(cells.size()); ++i) {
        const int level = i / stride % kCellLevels;
        for (int other = std::max(0, level - reach); other <= std::min(kCellLevels - 1, level + reach);
             ++other)
            grown[std::size_t(i)] |= cells[std::size_t(i + (other - level) * stride)];
    }
    return grown;
}

} // namespace

std::vector<std::uint32_t> occupiedCells(const Picture &rgb24, int threads, int reach)
{
    constexpr std::size_t kLeastRowsAPart = 64;
    const auto rows = std::size_t(rgb24.height);
    const int parts = partsFor(rows, kLeastRowsAPart, threads);
    std::vector<CellBits> seen(static_cast<std::size_t>(parts));
    forEachSlice(rows, parts, [&](std::size_t begin, std::size_t end, int part) {
        CellBits &mine = seen[std::size_t(part)];
        mine.fill(0);
        for (std::size_t y = begin; y < end; ++y) {
            const std::uint8_t *p = rgb24.row(int(y));
            for (int x = 0; x < rgb24.width; ++x, p += 3) {
                const std::uint32_t cell = NearestColour::cellOf(Rgb{p[0], p[1], p[2]});
                mine[cell >> 5] |= 1u << (cell & 31);
            }
        }
    });
    CellBits all{};
    for (const CellBits &part : seen)
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] |= part[i];
    if (reach > 0) {
        reach = std::min(reach, kCellLevels - 1);
        all = grownAlong(grownAlong(blueGrown(all, reach), reach, 1), reach, kCellLevels);
    }
    return listed(all);
}

ColourHistogram histogramIfWorthPrefilling(const Picture &rgb24, int threads)
{
    if (!NearestColour::worthPrefilling(rgb24.pixelCount()))
        return {};
    return buildColourHistogram(rgb24, NearestColour::kFineBits, threads);
}

std::vector<std::uint32_t> nearestColourCells(const ColourHistogram &histogram)
{
    CellBits seen{};
    for (const ColourCell &cell : histogram.cells) {
        const std::uint32_t at = NearestColour::cellOf(histogram.cornerOf(cell.index));
        seen[at >> 5] |= 1u << (at & 31);
    }
    return listed(seen);
}

// The cells of each grid the asked ones need that are not yet filled, finest first.
std::array<std::vector<std::uint32_t>, NearestColour::kLevels>
NearestColour::openCells(std::span<const std::uint32_t> cells) const
{
    std::array<std::vector<std::uint32_t>, kLevels> open;
    for (const std::uint32_t index : cells)
        if (grid().cells[index].count == 0)
            open.back().push_back(index);
    for (int level = kLevels - 2; level >= 0; --level) {
        const Level &parents = m_levels[std::size_t(level)];
        std::vector<bool> wanted(parents.cells.size(), false);
        for (const std::uint32_t index : open[std::size_t(level + 1)]) {
            const std::uint32_t parent = indexAt(cornerOfGridCell(index, bitsOf(level + 1)), bitsOf(level));
            if (parents.cells[parent].count == 0 && !wanted[parent]) {
                wanted[parent] = true;
                open[std::size_t(level)].push_back(parent);
            }
        }
    }
    return open;
}

void NearestColour::prefill(std::span<const std::uint32_t> cells, int threads)
{
    const std::array<std::vector<std::uint32_t>, kLevels> open = openCells(cells);
    for (int level = 0; level < kLevels; ++level)
        fillInParallel(open[std::size_t(level)], threads, level);
    std::vector<std::uint32_t> dense;
    for (const std::uint32_t index : open.back()) {
        if (grid().cells[index].count > kLeafSize)
            dense.push_back(index);
        else
            storeWholeCell(index);
    }
    splitInParallel(dense, threads);
}

void NearestColour::prefillCoarse(std::span<const std::uint32_t> cells, int threads)
{
    const std::array<std::vector<std::uint32_t>, kLevels> open = openCells(cells);
    for (int level = 0; level < kCoarseLevel + 1; ++level)
        fillInParallel(open[std::size_t(level)], threads, level);
}

std::uint8_t NearestColour::coarseIndexOf(Rgb colour) const
{
    const Level &coarse = m_levels[kCoarseLevel];
    const Cell &cell = coarse.cells[indexAt(colour, bitsOf(kCoarseLevel))];
    const Candidate *candidates = coarse.candidates.data() + cell.offset;
    // The candidates lie in the order collect kept them: the distance, then the index, decides.
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t i = 0; i < cell.count; ++i) {
        const Candidate &c = candidates[i];
        const auto distance =
            std::uint32_t(squared(c.r - colour.r) + squared(c.g - colour.g) + squared(c.b - colour.b));
        best = std::min(best, distance << 8 | c.index);
    }
    return std::uint8_t(best);
}

} // namespace orvell::kit
