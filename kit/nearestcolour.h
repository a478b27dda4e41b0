#pragma once

#include "kit/colourhistogram.h"
#include "kit/picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvell::kit {

namespace detail {

// The least of distance << 2 | place over four entries (index << 24 | r << 16 | g << 8 | b) from
// a colour: the nearest, and of equally near entries the first.
#if defined(__SSE2__)
// All four at once.
[[gnu::always_inline]] inline std::uint32_t nearestOfFour(const std::uint32_t *entries, Rgb colour)
{
    const __m128i colours = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(entries)),
                                          _mm_set1_epi32(0x00FFFFFF));
    // Blue, green, red and 0 a 16-bit lane each, as an entry unpacks.
    const __m128i query =
        _mm_set1_epi64x(std::int64_t(colour.r) << 32 | std::int64_t(colour.g) << 16 | colour.b);
    const __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(colours, _mm_setzero_si128()), query);
    const __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(colours, _mm_setzero_si128()), query);
    // Blue² + green² and red² of each entry, then their sums.
    const __m128 squaresLo = _mm_castsi128_ps(_mm_madd_epi16(lo, lo));
    const __m128 squaresHi = _mm_castsi128_ps(_mm_madd_epi16(hi, hi));
    const __m128i distances =
        _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(squaresLo, squaresHi, _MM_SHUFFLE(2, 0, 2, 0))),
                      _mm_castps_si128(_mm_shuffle_ps(squaresLo, squaresHi, _MM_SHUFFLE(3, 1, 3, 1))));
    // Below 2^20, so exact as floats, whose least SSE2 finds.
    __m128 keys = _mm_cvtepi32_ps(_mm_or_si128(_mm_slli_epi32(distances, 2), _mm_set_epi32(3, 2, 1, 0)));
    keys = _mm_min_ps(keys, _mm_shuffle_ps(keys, keys, _MM_SHUFFLE(1, 0, 3, 2)));
    keys = _mm_min_ps(keys, _mm_shuffle_ps(keys, keys, _MM_SHUFFLE(2, 3, 0, 1)));
    return std::uint32_t(_mm_cvtss_si32(keys));
}
#else
inline std::uint32_t nearestOfFour(const std::uint32_t *entries, Rgb colour)
{
    std::uint32_t best = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const int dr = int(entries[i] >> 16 & 0xFF) - colour.r, dg = int(entries[i] >> 8 & 0xFF) - colour.g,
                  db = int(entries[i] & 0xFF) - colour.b;
        best = std::min(best, std::uint32_t(dr * dr + dg * dg + db * db) << 2 | i);
    }
    return best;
}
#endif

} // namespace detail

/// The exact nearest entry of a palette (1..256 entries) for any colour, by squared RGB distance.
///
/// Ties go to the lowest index. Each cell of a 5-bit-a-channel grid keeps, once first asked or
/// prefilled, the entries that can be nearest anywhere in the cell, and a query compares the
/// colour with each of them. A cell takes its entries from those of its parent cell on the grid of
/// one bit less a channel, down to a 2-bit grid that takes them from the palette, so each step
/// sifts a short list. Where a palette is dense, as a photo's is around the photo's own colours, a
/// cell can hold more than four entries (eight on average there); such a cell is split into its
/// eight cells of the 6-bit grid, which mostly hold three or four. Each 5-bit cell has one slot of
/// 16 bytes, either its entries or where its 6-bit cells' lie, so a query reads one slot, and a
/// second for a split cell. The slots (512 KiB) and the 6-bit cells a picture asks for stay in the
/// processor's cache, where a whole 6-bit grid would not. indexOf fills lazily and so is not for
/// several threads at once; after a prefill the threads share filledIndexOf.
class NearestColour {
public:
    /// The cells of the cache's grid, 32 levels a channel, each kCellWidth levels of a channel wide.
    static constexpr std::size_t kGridCells = std::size_t(1) << 15;
    static constexpr int kCellWidth = 8;

    explicit NearestColour(const Palette &palette);

    /// The index of the palette entry nearest the colour.
    [[nodiscard, gnu::always_inline]] std::uint8_t indexOf(Rgb colour) { return indexIn(entryOf(colour)); }

    /// indexOf for a colour whose cell prefill has filled; many threads may ask at once.
    [[nodiscard, gnu::always_inline]] std::uint8_t filledIndexOf(Rgb colour) const
    {
        return indexIn(nearestIn<true>(m_slots[cellOf(colour)], colour));
    }

    /// entryOf for a colour whose cell prefill has filled; many threads may ask at once.
    [[nodiscard, gnu::always_inline]] std::uint32_t filledEntryOf(Rgb colour) const
    {
        return nearestIn(m_slots[cellOf(colour)], colour);
    }

    /// The nearest entry as index << 24 | r << 16 | g << 8 | b, for a caller that wants its colour
    /// too without a look-up that waits on the search.
    [[nodiscard, gnu::always_inline]] std::uint32_t entryOf(Rgb colour)
    {
        const Leaf &slot = m_slots[cellOf(colour)];
        if (isHead(slot))
            return nearestInLeaf(slot, colour).entry;
        if (slot.entries[kFirstLeaf] == 0) [[unlikely]]
            return nearestIn(fillCell(colour), colour);
        return nearestInSplit(slot, colour);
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

    /// For a few look-ups spread over many cells, as of the means of a histogram's cells: fills,
    /// for these cells (each as cellOf gives it), only the grid of one bit less a channel and those
    /// coarser, on up to `threads` threads, and not the cache.
    void prefillCoarse(std::span<const std::uint32_t> cells, int threads);

    /// indexOf for a colour whose cell prefillCoarse has filled, by a scan of the entries that can
    /// be nearest in its cell of the grid of one bit less; many threads may ask at once.
    [[nodiscard]] std::uint8_t coarseIndexOf(Rgb colour) const;

    /// True when a picture of this many pixels is worth a prefill on several threads before its
    /// pixels are looked up.
    [[nodiscard]] static bool worthPrefilling(std::size_t pixels) { return pixels >= kGridCells; }

    /// The grid of one bit more a channel, whose cells are numbered as a 6-bit ColourHistogram's.
    static constexpr int kFineBits = 6;
    [[nodiscard]] static std::uint32_t fineCellOf(Rgb colour) { return indexAt(colour, kFineBits); }

    /// What sharedEntries gives a fine cell no one entry is nearest throughout.
    static constexpr std::uint8_t kNoSharedEntry = 255;

    /// For each cell of a 6-bit histogram of a picture whose cells prefill has filled, the index
    /// of the entry nearest every colour of the cell where one is, else kNoSharedEntry; also
    /// kNoSharedEntry for the empty cells, and for a cell entry 255 is nearest throughout, whose
    /// colours filledIndexOf then gives one by one. Indexed by fineCellOf. Nothing when such cells
    /// hold less than half the pixels: a look-up of each pixel's cell first then costs more than
    /// the searches it saves.
    [[nodiscard]] std::vector<std::uint8_t> sharedEntries(const ColourHistogram &histogram) const;

    /// prefill for the cells the colours of a 6-bit histogram lie in, then its sharedEntries.
    [[nodiscard]] std::vector<std::uint8_t> prefillShared(const ColourHistogram &histogram, int threads);

private:
    static constexpr int kCellBits = 5; // kGridCells = 2^(3 kCellBits), kCellWidth = 2^(8 - kCellBits)
    static_assert(kFineBits == kCellBits + 1);
    static constexpr int kCoarsestBits = 2;
    static constexpr int kLevels = kCellBits - kCoarsestBits + 1;
    static constexpr int kCoarseLevel = kLevels - 2;

    struct Candidate {
        std::uint8_t r, g, b, index;
    };
    struct Cell {
        std::uint32_t offset = 0;
        std::uint16_t count = 0; // 0 until filled; a filled cell has at least one candidate
    };

    // The first kLeafSize candidates by index of a cell of the finest grid, or of a 6-bit cell, as
    // entries (see entryOf) in ascending order, the last repeated to fill: the first of equally
    // near entries has the lowest index. Few 6-bit cells have more; theirs are the rest.
    static constexpr std::uint32_t kLeafSize = 4;
    struct alignas(16) Leaf {
        std::array<std::uint32_t, kLeafSize> entries{};
    };

    // A 5-bit cell's slot is a leaf, or, as no leaf has its first entry above its last, a split
    // cell's mark: kSplitMark first, then a bit for each 6-bit cell that has a rest, then the
    // first of its eight leaves (one for each 6-bit cell), 0 until the cell is filled.
    static constexpr std::uint32_t kSplitMark = 0xFFFFFFFF;
    static constexpr std::size_t kRestBits = 1, kFirstLeaf = 3;
    static bool isHead(const Leaf &slot) { return slot.entries[0] <= slot.entries[kFirstLeaf]; }

    static std::uint32_t packed(const Candidate &candidate)
    {
        return std::uint32_t(candidate.index) << 24 | std::uint32_t(candidate.r) << 16 |
               std::uint32_t(candidate.g) << 8 | candidate.b;
    }

    struct Scored {
        std::uint32_t distance, entry;
    };
    static Scored scored(std::uint32_t entry, Rgb colour)
    {
        const int dr = int(entry >> 16 & 0xFF) - colour.r, dg = int(entry >> 8 & 0xFF) - colour.g,
                  db = int(entry & 0xFF) - colour.b;
        return Scored{std::uint32_t(dr * dr + dg * dg + db * db), entry};
    }
    // `first` has the lower index; by value, so the compiler keeps both in registers and picks
    // without a branch.
    static Scored nearer(Scored first, Scored second)
    {
        const bool isSecond = second.distance < first.distance;
        return Scored{isSecond ? second.distance : first.distance, isSecond ? second.entry : first.entry};
    }
    [[gnu::always_inline]] static Scored nearestInLeaf(const Leaf &leaf, Rgb colour)
    {
        const auto &e = leaf.entries;
        return nearer(nearer(scored(e[0], colour), scored(e[1], colour)),
                      nearer(scored(e[2], colour), scored(e[3], colour)));
    }
    // Half the time of nearestInLeaf for a run of independent look-ups, but its answer comes
    // later, which dithering waits on.
    [[gnu::always_inline]] static Scored nearestInLeafAtOnce(const Leaf &leaf, Rgb colour)
    {
        const std::uint32_t best = detail::nearestOfFour(leaf.entries.data(), colour);
        return Scored{best >> 2, leaf.entries[best & 3]};
    }
    // kAtOnce for a caller that does not wait on each answer before its next question.
    template <bool kAtOnce> [[gnu::always_inline]] static Scored nearestInLeafOf(const Leaf &leaf, Rgb colour)
    {
        if constexpr (kAtOnce)
            return nearestInLeafAtOnce(leaf, colour);
        else
            return nearestInLeaf(leaf, colour);
    }

    // Inlined always, as are the comparisons and the callers above: a call for each pixel made
    // dithering take half as long again.
    template <bool kAtOnce = false>
    [[gnu::always_inline]] std::uint32_t nearestInSplit(const Leaf &slot, Rgb colour) const
    {
        const std::uint32_t subcell = subcellOf(colour);
        const std::uint32_t leaf = slot.entries[kFirstLeaf] + subcell;
        const Scored best = nearestInLeafOf<kAtOnce>(m_leaves[leaf], colour);
        if (slot.entries[kRestBits] >> subcell & 1) [[unlikely]]
            return nearestInRest(leaf, colour, best);
        return best.entry;
    }
    template <bool kAtOnce = false>
    [[gnu::always_inline]] std::uint32_t nearestIn(const Leaf &slot, Rgb colour) const
    {
        return isHead(slot) ? nearestInLeafOf<kAtOnce>(slot, colour).entry
                            : nearestInSplit<kAtOnce>(slot, colour);
    }
    std::uint32_t nearestInRest(std::uint32_t leaf, Rgb colour, Scored best) const;
    const Leaf *leafOfFineCell(std::uint32_t fineCell) const;
    static std::uint8_t sharedByCorners(std::uint32_t fineCell, const Leaf &leaf);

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

    const Leaf &fillCell(Rgb colour);
    void fillCoarser(Rgb colour, int level);
    Cell collectAt(int level, Rgb colour, std::vector<Candidate> &pool) const;
    Cell collectFrom(int level, Rgb colour, std::vector<Candidate> &pool) const;
    static Cell collect(const Candidate *from, std::uint32_t count, Rgb colour, int shift,
                        std::vector<Candidate> &pool);
    std::array<std::vector<std::uint32_t>, kLevels> openCells(std::span<const std::uint32_t> cells) const;
    void fillInParallel(std::span<const std::uint32_t> indices, int threads, int level);
    void splitInParallel(std::span<const std::uint32_t> indices, int threads);
    void storeWholeCell(std::uint32_t cellIndex);
    void storeSubcells(std::uint32_t cellIndex, const Cell *subcells);
    void collectSubcells(std::uint32_t cellIndex, std::vector<Candidate> &pool, Cell *subcells) const;
    static Leaf leafOf(const Candidate *candidates, std::uint32_t count);

    std::vector<Candidate> m_entries; // the palette without repeated entries
    std::array<Level, kLevels> m_levels;
    std::vector<Leaf> m_slots;  // of the finest grid
    std::vector<Leaf> m_leaves; // of 6-bit cells, from 1 on
    // For each leaf, where in m_subcellCandidates its rest lies (none for most).
    std::vector<Cell> m_rests;
    // The candidates of the 6-bit cells of the finest grid's split cells, each by index.
    std::vector<Candidate> m_subcellCandidates;
};

/// The distinct cells of NearestColour's grid the pixels of a 24-bit picture fall in, ascending,
/// found on up to `threads` threads, and every cell up to `reach` cells away from one of them on
/// each axis: what dithering can ask for when it moves a colour by up to 8 × reach a channel.
[[nodiscard]] std::vector<std::uint32_t> occupiedCells(const Picture &rgb24, int threads, int reach);

/// The cells of NearestColour's grid the histogram's non-empty cells lie in, ascending: for a grid
/// of at least 5 bits a channel, each of its cells lies in one of them, so these are the cells
/// occupiedCells finds for the pictures the histogram counts, without reading a pixel.
[[nodiscard]] std::vector<std::uint32_t> nearestColourCells(const ColourHistogram &histogram);

/// The 6-bit histogram of a picture worth a prefill, counted on up to `threads` threads; an empty
/// one for a smaller picture, whose colours are looked up as they come.
[[nodiscard]] ColourHistogram histogramIfWorthPrefilling(const Picture &rgb24, int threads);

} // namespace orvell::kit
