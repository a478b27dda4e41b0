#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace orvell::kit {

/// Work on a picture's rows as its decoder makes them: called with each band of whole rows in
/// turn, from the top, on a thread beside the decoding.
using RowsFollower = std::function<void(std::span<const std::uint8_t> rows)>;

/// How far a decoder has come with the rows of the picture it makes, for a follower on another
/// thread. The decoder tells where the rows are, then each row once it is final, then that it is
/// done; the follower blocks until rows come. The rows must stay where they are until the
/// follower is done with them.
class DecodedRows {
public:
    /// The decoder: the picture's `rows` rows of `rowBytes` bytes lie from `first` on.
    void start(const std::uint8_t *first, std::size_t rowBytes, int rows);
    /// The decoder: the rows above `row` are final.
    void reached(int row);
    /// The decoder: no more rows come. `whole` when all were told and are the picture it gives.
    void end(bool whole);

    /// The follower: gives `follow` each band of rows as it is final, waiting for the bands, until
    /// the decoder is done; true when `follow` saw the whole picture the decoder gives.
    bool follow(const RowsFollower &follow);

private:
    // The rows told final, and once the decoder is done a flag above them.
    static constexpr std::uint32_t kEnded = 1u << 31;
    static constexpr std::uint32_t kWhole = 1u << 30;

    std::atomic<std::uint32_t> m_state{0};
    const std::uint8_t *m_first = nullptr; // set before the first row is told
    std::size_t m_rowBytes = 0;
    int m_rows = 0;
};

} // namespace orvell::kit
