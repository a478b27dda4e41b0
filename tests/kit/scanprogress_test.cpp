#include "kit/scanprogress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace orvell::kit {
namespace {

constexpr int kRows = 16;

// Only guards against a hang: a wait that has not ended by then is a fault.
constexpr auto kHangLimit = std::chrono::seconds(30);

// Two components of 16 x 16 blocks: the DC of the first at Al 1, its refinement, its AC, and the
// DC of the second.
struct Progression {
    JpegFrame frame{.width = 128, .height = 128, .components = {{1, 1, 1, 16, 16}, {2, 1, 1, 16, 16}}};
    JpegScanScript script;

    Progression()
    {
        const auto add = [&](int component, int ss, int se, int ah, int al) {
            JpegScan &scan = script.scans.emplace_back();
            scan.components = {component};
            scan.ss = ss;
            scan.se = se;
            scan.ah = ah;
            scan.al = al;
        };
        add(0, 0, 0, 0, 1);
        add(0, 0, 0, 1, 0);
        add(0, 1, 63, 0, 0);
        add(1, 0, 0, 0, 0);
    }
};

pid_t threadId()
{
    return pid_t(::syscall(SYS_gettid));
}

// Whether the thread of the process sleeps, as one blocked on a condition variable does; false
// once it has ended.
bool asleep(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

// Waits until the condition holds; false when it still does not after the hang limit.
template <typename Condition> bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Runs the wait on a thread until it returns what it returns; a wait still blocked after the hang
// limit fails the test and is released by failing the progress.
template <typename Wait> bool returnsInTime(ScanProgress &progress, Wait wait)
{
    std::future<bool> result = std::async(std::launch::async, wait);
    if (result.wait_for(kHangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting";
        progress.fail();
    }
    return result.get();
}

TEST(ScanProgress, AScanWhoseLeaderFinishedNeverWaits)
{
    const Progression p;
    ScanProgress progress(p.script, p.frame);
    progress.finished(0);
    for (int rows = 0; rows <= kRows; ++rows) {
        SCOPED_TRACE(rows);
        EXPECT_TRUE(returnsInTime(progress, [&] { return progress.reached(1, rows); }));
    }
    EXPECT_FALSE(progress.failed());
}

TEST(ScanProgress, ComponentRowsWaitForEveryScanOfTheComponentOnly)
{
    const Progression p;
    ScanProgress progress(p.script, p.frame);
    std::promise<pid_t> started;
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread waiter([&] {
        started.set_value(threadId());
        result = progress.waitForComponentRows(0, kRows);
        returned.store(true);
    });
    const pid_t thread = started.get_future().get();
    progress.finished(0);
    progress.finished(1);
    EXPECT_TRUE(eventually([&] { return returned.load() || asleep(thread); }));
    EXPECT_FALSE(returned.load()) << "returned before the AC scan finished";
    progress.finished(2); // the second component's scan stays unfinished
    if (!eventually([&] { return returned.load(); })) {
        ADD_FAILURE() << "still waiting once the component's scans finished";
        progress.fail();
    }
    waiter.join();
    EXPECT_TRUE(result);
    EXPECT_FALSE(progress.failed());
}

TEST(ScanProgress, AFailureEndsAWaitAlreadyBlocked)
{
    const Progression p;
    ScanProgress progress(p.script, p.frame);
    std::promise<pid_t> started;
    std::promise<bool> result;
    std::future<bool> waited = result.get_future();
    std::thread waiter([&] {
        started.set_value(threadId());
        result.set_value(progress.waitForScan(1));
    });
    const pid_t thread = started.get_future().get();
    EXPECT_TRUE(eventually([&] { return asleep(thread); })) << "the wait did not block";
    progress.fail();
    if (waited.wait_for(kHangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "the failure did not end the wait";
        progress.finished(1);
    }
    waiter.join();
    EXPECT_FALSE(waited.get());
    EXPECT_TRUE(progress.failed());
}

// The refinement's thread reads a row only once the first scan has published it; the main thread
// publishes a row at a time, each once the follower has caught up and blocked.
TEST(ScanProgress, AScanFollowsTheScanBeforeItARowBehind)
{
    const Progression p;
    ScanProgress progress(p.script, p.frame);
    std::atomic<int> published{0};
    std::atomic<int> followerRows{0};
    std::atomic<bool> done{false};
    std::promise<pid_t> started;
    std::thread follower([&] {
        started.set_value(threadId());
        for (int row = 0; row < kRows; ++row) {
            if (!progress.reached(1, row))
                break;
            EXPECT_GE(published.load(), row + 1) << "row " << row << " read before the first scan wrote it";
            followerRows.store(row + 1);
        }
        progress.finished(1);
        done.store(true);
    });
    const pid_t thread = started.get_future().get();
    for (int rows = 0; rows < kRows; ++rows) {
        SCOPED_TRACE(rows);
        if (!eventually([&] {
                const int at = followerRows.load();
                return at > rows || (at == rows && asleep(thread));
            })) {
            ADD_FAILURE() << "the follower neither caught up nor blocked";
            break;
        }
        EXPECT_EQ(followerRows.load(), rows) << "the follower ran ahead of the first scan";
        published.store(rows + 1);
        EXPECT_TRUE(progress.reached(0, rows + 1));
    }
    progress.finished(0);
    if (!eventually([&] { return done.load(); })) {
        ADD_FAILURE() << "the follower is still waiting once the first scan finished";
        progress.fail();
    }
    follower.join();
    EXPECT_EQ(followerRows.load(), kRows);
    EXPECT_FALSE(progress.failed());
}

} // namespace
} // namespace orvell::kit
