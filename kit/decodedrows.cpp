#include "decodedrows.h"

namespace orvell::kit {

namespace {

// A follower woken for each row would spend more on waking than on the row.
constexpr std::uint32_t kRowsABand = 16;

} // namespace

void DecodedRows::start(const std::uint8_t *first, std::size_t rowBytes, int rows)
{
    m_first = first;
    m_rowBytes = rowBytes;
    m_rows = rows;
}

// The stores are sequentially consistent, so that the check for a waiter in notify_one cannot
// come before them.
void DecodedRows::reached(int row)
{
    const auto rows = std::uint32_t(row);
    m_state.store(rows);
    if (rows % kRowsABand == 0)
        m_state.notify_one();
}

void DecodedRows::end(bool whole)
{
    const std::uint32_t rows = m_state.load();
    const bool allTold = m_first != nullptr && rows == std::uint32_t(m_rows);
    m_state.store(rows | kEnded | (whole && allTold ? kWhole : 0));
    m_state.notify_one();
}

bool DecodedRows::follow(const RowsFollower &follow)
{
    std::uint32_t followed = 0;
    for (;;) {
        std::uint32_t state = m_state.load();
        while ((state & kEnded) == 0 && state < followed + kRowsABand) {
            m_state.wait(state);
            state = m_state.load();
        }
        const std::uint32_t rows = state & ~(kEnded | kWhole);
        if (rows > followed)
            follow({m_first + followed * m_rowBytes, (rows - followed) * m_rowBytes});
        followed = rows;
        if ((state & kEnded) != 0)
            return (state & kWhole) != 0;
    }
}

} // namespace orvell::kit
