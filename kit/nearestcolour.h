#pragma once

#include "kit/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvell::kit {

/// The exact nearest entry of a palette (1..256 entries) for any colour, by squared RGB distance.
///
/// Ties go to the lowest index. Each cell of a 5-bit-a-channel grid keeps, once first asked or
/// prefilled, the few entries that can be nearest anywhere in the cell (about two for a photo's
/// 236-colour palette), and a query compares the colour with each of them. A cell takes its
/// entries from those of its 3-bit parent cell, so filling cells stays cheap. The 5-bit grid (a
/// 256 KiB table) stays in the processor's cache and fills whole in a few milliseconds, where a
/// 6-bit one left dithering to spend most of its time filling the cells its errors reach.
/// indexOf fills lazily and so is not for several threads at once; after a prefill the threads
/// share filledIndexOf.
class NearestColour {
public:
    /// The cells of the cache's grid, 32 levels a channel.
    static constexpr std::size_t kGridCells = std::size_t(1) << 15;

    explicit NearestColour(const Palette &palette);

    /// The index of the palette entry nearest the colour.
    [[nodiscard]] std::uint8_t indexOf(Rgb colour)
    {
        const std::uint32_t index = cellOf(colour);
        return nearestIn(m_cells[index].count != 0 ? m_cells[index] : fillCell(colour, index), colour);
    }

    /// indexOf for a colour whose cell prefill has filled; many threads may ask at once.
    [[nodiscard]] std::uint8_t filledIndexOf(Rgb colour) const
    {
        return nearestIn(m_cells[cellOf(colour)], colour);
    }

    /// The cell of the cache's grid a colour falls in, as prefill takes them.
    [[nodiscard]] static std::uint32_t cellOf(Rgb colour)
    {
        return (std::uint32_t(colour.r >> kCellShift) << (2 * kCellBits)) |
               (std::uint32_t(colour.g >> kCellShift) << kCellBits) | std::uint32_t(colour.b >> kCellShift);
    }

    /// Fills the cache for these cells (each as cellOf gives it) on up to `threads` threads.
    ///
    /// What a cell holds does not depend on the threads or the order, so neither do the answers.
    void prefill(std::span<const std::uint32_t> cells, int threads);

    /// Fills every cell of the cache on up to `threads` threads.
    void prefillAll(int threads);

    /// True when a picture of this many pixels is worth a prefill on several threads before its
    /// pixels are looked up.
    [[nodiscard]] static bool worthPrefilling(std::size_t pixels) { return pixels >= kGridCells; }

private:
    static constexpr int kCellBits = 5; // kGridCells = 2^(3 kCellBits)
    static constexpr int kCellShift = 8 - kCellBits;
    static constexpr int kParentBits = 3;
    static constexpr int kParentShift = 8 - kParentBits;

    struct Candidate {
        std::uint8_t r, g, b, index;
    };
    struct Cell {
        std::uint32_t offset = 0;
        std::uint16_t count = 0; // 0 until filled; a filled cell has at least one candidate
        std::uint8_t only = 0;   // the answer when count is 1, saving the look-up of the candidate
    };

    std::uint8_t nearestIn(const Cell &cell, Rgb colour) const
    {
        if (cell.count == 1)
            return cell.only;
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

    const Cell &fillCell(Rgb colour, std::uint32_t cellIndex);
    static Cell collect(const Candidate *from, std::uint32_t count, Rgb colour, int shift,
                        std::vector<Candidate> &pool);
    Cell collectParent(Rgb colour, std::vector<Candidate> &pool) const;
    Cell collectCell(Rgb colour, std::vector<Candidate> &pool) const;
    static std::uint32_t parentOf(Rgb colour);
    template <typename Collect>
    static void fillInParallel(std::span<const std::uint32_t> indices, int threads, int bits,
                               std::vector<Cell> &table, std::vector<Candidate> &pool, Collect collectOne);

    std::vector<Candidate> m_entries; // the palette without repeated entries
    std::vector<Cell> m_parents;
    std::vector<Candidate> m_parentCandidates;
    std::vector<Cell> m_cells;
    std::vector<Candidate> m_candidates;
};

/// The distinct cells of NearestColour's grid the pixels of a 24-bit picture fall in, ascending,
/// found on up to `threads` threads: what a prefill needs for a plain mapping of the picture.
[[nodiscard]] std::vector<std::uint32_t> occupiedCells(const Picture &rgb24, int threads);

} // namespace orvell::kit
