#pragma once

#include "kit/picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvell::kit {

/// The exact nearest entry of a palette (1..256 entries) for any colour, by squared RGB distance.
///
/// Ties go to the lowest index. Each cell of a 5-bit-a-channel grid keeps, once first asked or
/// prefilled, the entries that can be nearest anywhere in the cell, and a query compares the
/// colour with each of them. A cell takes its entries from those of its parent cell on the grid of
/// one bit less a channel, down to a 2-bit grid that takes them from the palette, so each step
/// sifts a short list. Where a palette is dense, as a photo's is around the photo's own colours, a
/// cell can hold more than four entries (eight on average there); such a cell is split into its
/// eight cells of the 6-bit grid, which mostly hold three or four. The 5-bit grid (768 KiB with the heads of
/// its cells) stays in the processor's cache and fills whole in a few milliseconds, where a whole 6-bit one
/// left dithering to spend most of its time filling the cells its errors reach. indexOf fills lazily and so
/// is not for several threads at once; after a prefill the threads share filledIndexOf.
class NearestColour {
public:
    /// The cells of the cache's grid, 32 levels a channel, each kCellWidth levels of a channel wide.
    static constexpr std::size_t kGridCells = std::size_t(1) << 15;
    static constexpr int kCellWidth = 8;

    explicit NearestColour(const Palette &palette);

    /// The index of the palette entry nearest the colour.
    [[nodiscard]] std::uint8_t indexOf(Rgb colour) { return indexIn(entryOf(colour)); }

    /// indexOf for a colour whose cell prefill has filled; many threads may ask at once.
    [[nodiscard]] std::uint8_t filledIndexOf(Rgb colour) const { return indexIn(filledEntryOf(colour)); }

    /// entryOf for a colour whose cell prefill has filled; many threads may ask at once.
    [[nodiscard]] std::uint32_t filledEntryOf(Rgb colour) const { return nearestIn(cellOf(colour), colour); }

    /// The nearest entry as index << 24 | r << 16 | g << 8 | b, for a caller that wants its colour
    /// too without a look-up that waits on the search.
    [[nodiscard]] std::uint32_t entryOf(Rgb colour)
    {
        const std::uint32_t cell = cellOf(colour);
        if (grid().cells[cell].count == 0) [[unlikely]]
            fillCell(colour, kLevels - 1);
        return nearestIn(cell, colour);
    }

    [[nodiscard]] static std::uint8_t indexIn(std::uint32_t entry) { return std::uint8_t(entry >> 24); }
    [[nodiscard]] static Rgb colourIn(std::uint32_t entry)
    {
        return Rgb{std::uint8_t(entry >> 16), std::uint8_t(entry >> 8), std::uint8_t(entry)};
    }

    /// The cell of the cache's grid a colour falls in, as prefill takes them.
    [[nodiscard]] static std::uint32_t cellOf(Rgb colour) { return indexAt(colour, kCellBits); }

    /// Fills the cache for these cells (each as cellOf gives it) on up to `threads` threads.
    ///
    /// What a cell holds does not depend on the threads or the order, so neither do the answers.
    void prefill(std::span<const std::uint32_t> cells, int threads);

    /// True when a picture of this many pixels is worth a prefill on several threads before its
    /// pixels are looked up.
    [[nodiscard]] static bool worthPrefilling(std::size_t pixels) { return pixels >= kGridCells; }

private:
    static constexpr int kCellBits = 5; // kGridCells = 2^(3 kCellBits), kCellWidth = 2^(8 - kCellBits)
    static constexpr int kCoarsestBits = 2;
    static constexpr int kLevels = kCellBits - kCoarsestBits + 1;

    struct Candidate {
        std::uint8_t r, g, b, index;
    };
    struct Cell {
        std::uint32_t offset = 0;
        std::uint16_t count = 0; // 0 until filled; a filled cell has at least one candidate
    };
    // The first kHeadSize candidates of a cell of the finest grid, or of a 6-bit cell, as entries
    // (see entryOf), the first repeated to fill: most such cells have no more, so a query reads
    // one slot and compares them all without a branch.
    static constexpr std::uint16_t kHeadSize = 4;
    using Head = std::array<std::uint32_t, kHeadSize>;

    static std::uint32_t packed(const Candidate &candidate)
    {
        return std::uint32_t(candidate.index) << 24 | std::uint32_t(candidate.r) << 16 |
               std::uint32_t(candidate.g) << 8 | candidate.b;
    }

    // Distance over the entry in one key: the smallest key is the nearest entry, lowest index
    // first among equals, and the minimum needs no branch.
    static std::uint64_t keyOf(std::uint32_t entry, Rgb colour)
    {
        const int dr = int(entry >> 16 & 0xFF) - colour.r, dg = int(entry >> 8 & 0xFF) - colour.g,
                  db = int(entry & 0xFF) - colour.b;
        return std::uint64_t(dr * dr + dg * dg + db * db) << 32 | entry;
    }

    // By value, so the compiler keeps the keys in registers and picks without a branch.
    static std::uint64_t smaller(std::uint64_t a, std::uint64_t b) { return b < a ? b : a; }

    static std::uint64_t nearestInHead(const Head &head, Rgb colour)
    {
        return smaller(smaller(keyOf(head[0], colour), keyOf(head[1], colour)),
                       smaller(keyOf(head[2], colour), keyOf(head[3], colour)));
    }

    std::uint32_t nearestIn(std::uint32_t cellIndex, Rgb colour) const
    {
        if (grid().cells[cellIndex].count <= kHeadSize)
            return std::uint32_t(nearestInHead(m_heads[cellIndex], colour));
        const std::uint32_t subcell = m_firstSubcell[cellIndex] + subcellOf(colour);
        std::uint64_t best = nearestInHead(m_subcellHeads[subcell], colour);
        const Cell &cell = m_subcells[subcell];
        if (cell.count > kHeadSize) [[unlikely]]
            best = nearestBeyondHead(m_subcellCandidates.data() + cell.offset, cell.count, colour, best);
        return std::uint32_t(best);
    }
    static std::uint64_t nearestBeyondHead(const Candidate *candidates, std::uint32_t count, Rgb colour,
                                           std::uint64_t best);

    // The cells of one grid, 2^(kCoarsestBits + level) levels a channel, and the pool their
    // candidates lie in.
    struct Level {
        std::vector<Cell> cells;
        std::vector<Candidate> candidates;
    };

    static constexpr int bitsOf(int level) { return kCoarsestBits + level; }
    static std::uint32_t indexAt(Rgb colour, int bits)
    {
        const int shift = 8 - bits;
        return (std::uint32_t(colour.r >> shift) << (2 * bits)) | (std::uint32_t(colour.g >> shift) << bits) |
               std::uint32_t(colour.b >> shift);
    }
    const Level &grid() const { return m_levels[kLevels - 1]; }

    // Which of the eight 6-bit cells of its 5-bit cell a colour falls in.
    static std::uint32_t subcellOf(Rgb colour)
    {
        constexpr int bit = 7 - kCellBits;
        return std::uint32_t(colour.r >> bit & 1) << 2 | std::uint32_t(colour.g >> bit & 1) << 1 |
               std::uint32_t(colour.b >> bit & 1);
    }
    static constexpr std::uint32_t kSubcells = 8;

    const Cell &fillCell(Rgb colour, int level);
    Cell collectAt(int level, Rgb colour, std::vector<Candidate> &pool) const;
    static Cell collect(const Candidate *from, std::uint32_t count, Rgb colour, int shift,
                        std::vector<Candidate> &pool);
    void fillInParallel(std::span<const std::uint32_t> indices, int threads, int level);
    void splitInParallel(std::span<const std::uint32_t> indices, int threads);
    void storeFinestCell(std::uint32_t cellIndex, const Cell &cell);
    void storeSubcells(std::uint32_t cellIndex, const Cell *subcells);
    void collectSubcells(std::uint32_t cellIndex, std::vector<Candidate> &pool, Cell *subcells) const;

    static Head headOf(const Candidate *candidates, std::uint32_t count);

    std::vector<Candidate> m_entries; // the palette without repeated entries
    std::array<Level, kLevels> m_levels;
    std::vector<Head> m_heads; // of the finest grid
    // The 6-bit cells of the finest grid's split cells, eight apiece, in the order they were
    // split: cell c's are those from m_firstSubcell[c] on.
    std::vector<Cell> m_subcells;
    std::vector<Candidate> m_subcellCandidates;
    std::vector<Head> m_subcellHeads;
    std::vector<std::uint32_t> m_firstSubcell;
};

/// The distinct cells of NearestColour's grid the pixels of a 24-bit picture fall in, ascending,
/// found on up to `threads` threads: what a prefill needs for a plain mapping of the picture.
/// With a reach, also every cell up to that many cells away from one of them on each axis: what
/// dithering can ask for when it moves a colour by up to 8 × reach a channel.
[[nodiscard]] std::vector<std::uint32_t> occupiedCells(const Picture &rgb24, int threads, int reach = 0);

} // namespace orvell::kit
