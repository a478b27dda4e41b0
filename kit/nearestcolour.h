#pragma once

#include "kit/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvell::kit {

/// The exact nearest entry of a palette (1..256 entries) for any colour, by squared RGB distance.
///
/// Ties go to the lowest index. Each cell of a 6-bit-a-channel grid keeps, once first asked, the
/// few entries that can be nearest anywhere in the cell (about two to six for a photo's palette),
/// and a query compares the colour with each of them. A cell takes its entries from those of its
/// 4-bit parent cell, so filling the many cells a dithered picture reaches stays cheap. The cache
/// makes queries non-const: give each thread its own instance.
class NearestColour {
public:
    explicit NearestColour(const Palette &palette);

    /// The index of the palette entry nearest the colour.
    [[nodiscard]] std::uint8_t indexOf(Rgb colour)
    {
        const std::size_t cellIndex = (std::size_t(colour.r >> kCellShift) << (2 * kCellBits))
            | (std::size_t(colour.g >> kCellShift) << kCellBits) | std::size_t(colour.b >> kCellShift);
        const Cell &cell = m_cells[cellIndex].count != 0 ? m_cells[cellIndex] : fillCell(colour, cellIndex);
        // Distance and index in one key: the smallest key is the nearest entry, lowest index
        // first among equals, and the minimum needs no branch.
        const Candidate *candidate = m_candidates.data() + cell.offset;
        const Candidate *end = candidate + cell.count;
        std::uint32_t best = 0xFFFFFFFFu;
        for (; candidate != end; ++candidate) {
            const int dr = int(candidate->r) - colour.r, dg = int(candidate->g) - colour.g,
                      db = int(candidate->b) - colour.b;
            const std::uint32_t key = (std::uint32_t(dr * dr + dg * dg + db * db) << 8) | candidate->index;
            best = std::min(best, key);
        }
        return std::uint8_t(best);
    }

private:
    static constexpr int kCellBits = 6;
    static constexpr int kCellShift = 8 - kCellBits;
    static constexpr int kParentBits = 4;
    static constexpr int kParentShift = 8 - kParentBits;

    struct Candidate {
        std::uint8_t r, g, b, index;
    };
    struct Cell {
        std::uint32_t offset = 0;
        std::uint32_t count = 0; // 0 until filled; a filled cell has at least one candidate
    };

    const Cell &fillCell(Rgb colour, std::size_t cellIndex);
    static Cell collect(const Candidate *from, std::uint32_t count, Rgb colour, int shift,
                        std::vector<Candidate> &pool);

    std::vector<Candidate> m_entries; // the palette without repeated entries
    std::vector<Cell> m_parents;
    std::vector<Candidate> m_parentCandidates;
    std::vector<Cell> m_cells;
    std::vector<Candidate> m_candidates;
};

} // namespace orvell::kit
