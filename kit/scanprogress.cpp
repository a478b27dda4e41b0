/*
 * Lets threads decode scans of one picture side by side, each scan staying behind the earlier ones
 * whose coefficients it shares. The constructor works out those dependencies; then a decoding
 * thread calls reached() before each row and finished() at the end, while readers of the planes
 * wait by component or scan. Row counts are atomic, so a wait already met takes no lock.
 */
#include "scanprogress.h"

#include <algorithm>
#include <climits>

namespace orvell::kit {

ScanProgress::ScanProgress(const JpegScanScript &script, const JpegFrame &frame)
{
    for (const JpegComponent &component : frame.components)
        m_componentV.push_back(component.v);
    for (std::size_t s = 0; s < script.scans.size(); ++s) {
        const JpegScan &scan = script.scans[s];
        auto progress = std::make_unique<Scan>();
        progress->components = scan.components;
        progress->interleaved = scan.components.size() > 1;
        progress->rows = rowsOfScan(scan, frame);
        // Only earlier scans are followed, so waits between scans cannot form a circle.
        for (std::size_t earlier = 0; earlier < s; ++earlier)
            if (sharesCoefficients(script.scans[earlier], scan))
                progress->follows.push_back(int(earlier));
        m_scans.push_back(std::move(progress));
    }
}

int ScanProgress::rowsHolding(const Scan &scan, int component, int blockRows) const
{
    if (!scan.interleaved)
        return std::min(blockRows, scan.rows);
    const int v = m_componentV[std::size_t(component)];
    // Rounds up to whole MCU rows: with v = 2, 3 block rows need (3 + 1) / 2 = 2. The cap stops
    // padding from demanding rows the scan never does.
    return std::min((blockRows + v - 1) / v, scan.rows);
}

bool ScanProgress::waitUntil(const Scan &scan, int rows)
{
    if (scan.done.load() >= rows)
        return !failed();
    std::unique_lock lock(m_mutex);
    // Raised before the rows are checked, while publish stores rows before reading it, so one side
    // sees the other.
    ++m_waiters;
    m_moved.wait(lock, [&] { return scan.done.load() >= rows || failed(); });
    --m_waiters;
    return !failed();
}

// The lock is taken, if only for a moment, when someone waits: a waiter checks under it before
// it sleeps, so it either sees the rows or is woken.
void ScanProgress::publish(Scan &scan, int rows)
{
    scan.done.store(rows);
    if (m_waiters.load() > 0) {
        {
            const std::lock_guard lock(m_mutex);
        }
        m_moved.notify_all();
    }
}

bool ScanProgress::reached(int scan, int rows)
{
    Scan &progress = *m_scans[std::size_t(scan)];
    publish(progress, rows);
    for (const int earlier : progress.follows) {
        const Scan &before = *m_scans[std::size_t(earlier)];
        for (const int component : progress.components) {
            const int blockRows =
                progress.interleaved ? (rows + 1) * m_componentV[std::size_t(component)] : rows + 1;
            if (std::ranges::count(before.components, component) != 0 &&
                !waitUntil(before, rowsHolding(before, component, blockRows)))
                return false;
        }
    }
    return !failed();
}

void ScanProgress::finished(int scan)
{
    // Exceeds any row count; waitForScan asks for exactly this, so the last reached() does not
    // release it.
    publish(*m_scans[std::size_t(scan)], INT_MAX);
}

void ScanProgress::fail()
{
    // Set before locking, so a waiter either sees the flag or is already asleep when notified.
    m_failed.store(true);
    const std::lock_guard lock(m_mutex);
    m_moved.notify_all();
}

bool ScanProgress::waitForComponentRows(int component, int rows)
{
    for (const std::unique_ptr<Scan> &scan : m_scans)
        if (std::ranges::count(scan->components, component) != 0 &&
            !waitUntil(*scan, rowsHolding(*scan, component, rows)))
            return false;
    return !failed();
}

bool ScanProgress::waitForScan(int scan)
{
    return waitUntil(*m_scans[std::size_t(scan)], INT_MAX);
}

} // namespace orvell::kit
