#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/jpegscans.h"

namespace orvell::kit {

/// How far each scan of a progressive JPEG decoded on several threads has come, in rows of its
/// MCUs, so that a scan can follow the scans before it that touch its coefficients a row behind
/// them, and the pixels follow all of them. Waits block until woken; a failure releases them all.
class ScanProgress {
public:
    ScanProgress(const JpegScanScript &script, const JpegFrame &frame);

    /// Tells that `scan` has done `rows` rows and waits until the scans it follows have done
    /// those its next row needs; false once a scan has failed.
    bool reached(int scan, int rows);
    /// Tells that `scan` has done all of its rows.
    void finished(int scan);
    /// Tells that a scan has failed, which ends every wait.
    void fail();
    [[nodiscard]] bool failed() const { return m_failed.load(); }

    /// Waits until every scan is done with the first `rows` block rows of the component; false
    /// once a scan has failed.
    bool waitForComponentRows(int component, int rows);
    /// Waits until the scan is done with all its rows; false once a scan has failed.
    bool waitForScan(int scan);

private:
    struct Scan {
        std::vector<int> components;
        std::vector<int> follows; // earlier scans touching the same coefficients
        bool interleaved = false;
        int rows = 0;
        std::atomic<int> done{0};
    };

    // The rows of `scan` that hold the first `blockRows` block rows of the component.
    [[nodiscard]] int rowsHolding(const Scan &scan, int component, int blockRows) const;
    bool waitUntil(const Scan &scan, int rows);
    void publish(Scan &scan, int rows);

    std::vector<int> m_componentV;
    std::vector<std::unique_ptr<Scan>> m_scans;
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_waiters{0};
    std::mutex m_mutex;
    std::condition_variable m_moved;
};

} // namespace orvell::kit
