#pragma once

#include "kit/parallel.h"
#include "kit/picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orvell::kit {

/// The pixels of one non-empty histogram cell: where it lies on the grid, how many, and the sums
/// of their channels and squared channels.
///
/// Plain data, so that a list of room for cells costs nothing until cells are put there.
struct ColourCell {
    std::uint32_t index; // ColourHistogram::cellIndex of the cell
    std::uint32_t count; // a picture holds at most kMaxPicturePixels = 2^28 pixels
    std::uint64_t sumR;
    std::uint64_t sumG;
    std::uint64_t sumB;
    std::uint64_t sumSquares; // r² + g² + b² summed, for the variance of a cell or box

    friend bool operator==(const ColourCell &, const ColourCell &) = default;
};

/// The colours of a 24-bit picture counted on a grid of 2^bits levels a channel.
///
/// Only the non-empty cells are kept, in ascending cellIndex order: a photo fills a few
/// percent of a 6-bit grid, so the list is a small fraction of the grid's size and passes over
/// it never meet an empty cell. Cells keep exact 8-bit channel sums, so means and variances of
/// cells (and boxes of cells) are those of the pixels, not of the cell centres.
struct ColourHistogram {
    int bitsPerChannel = 0;
    std::vector<ColourCell> cells;

    std::size_t occupiedCells() const { return cells.size(); }
    std::size_t cellIndex(int r, int g, int b) const
    {
        return (std::size_t(r) << (2 * bitsPerChannel)) | (std::size_t(g) << bitsPerChannel) | std::size_t(b);
    }
    std::size_t cellOf(Rgb c) const
    {
        const int shift = 8 - bitsPerChannel;
        return cellIndex(c.r >> shift, c.g >> shift, c.b >> shift);
    }
    // The lowest colour of cell `index`, on each channel.
    Rgb cornerOf(std::size_t index) const { return cornerOfGridCell(index, bitsPerChannel); }
};

/// The histogram of a 24-bit picture on a 5- or 6-bit-a-channel grid. A large picture's parts
/// are counted on up to `threads` threads; the histogram does not depend on them.
[[nodiscard]] ColourHistogram buildColourHistogram(const Picture &rgb24, int bitsPerChannel,
                                                   int threads = defaultThreadCount());

/// The histogram on a coarser grid of `bitsPerChannel` bits a channel: the one buildColourHistogram
/// gives of the same picture on that grid.
[[nodiscard]] ColourHistogram coarsened(const ColourHistogram &histogram, int bitsPerChannel);

/// The histogram of a 24-bit picture's rows counted band by band as they come, on the grid of
/// buildColourHistogram, whose histogram it gives once all rows are counted.
class ColourCounter {
public:
    explicit ColourCounter(int bitsPerChannel);
    ~ColourCounter();
    ColourCounter(const ColourCounter &) = delete;
    ColourCounter &operator=(const ColourCounter &) = delete;

    /// Counts the pixels of whole 24-bit rows.
    void add(std::span<const std::uint8_t> rgb);
    /// The histogram of the pixels added so far.
    [[nodiscard]] ColourHistogram histogram() const;

private:
    struct Count;
    std::unique_ptr<Count> m_count;
};

} // namespace orvell::kit
