#include "kit/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>

#include "support/heldtoonecore.h"
#include "support/processoncores.h"

namespace orvell::kit {
namespace {

using test::HeldToOneCore;

// Each slice of 0..count, by part, as the slices ran.
std::vector<std::pair<std::size_t, std::size_t>> slicesOf(std::size_t count, int parts)
{
    std::vector<std::pair<std::size_t, std::size_t>> slices(static_cast<std::size_t>(parts), {0, 0});
    std::atomic<int> runs{0};
    forEachSlice(count, parts, [&](std::size_t begin, std::size_t end, int part) {
        // Each part writes only its own slot, so the vector needs no lock; the counter is shared
        // and has to be atomic.
        slices[std::size_t(part)] = {begin, end};
        ++runs;
    });
    // There are never more slices than items: 5 items in 16 parts run 5 times, and the other slots
    // keep {0, 0}.
    EXPECT_EQ(runs.load(), std::min<int>(parts, int(count)));
    return slices;
}

TEST(Parallel, DefaultThreadsAreTheCoresTheProcessMayRunOn)
{
    // The mask is read before the process is held to one core, so the last check shows that the
    // count returns to its old value once the hold ends.
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    {
        const HeldToOneCore held;
        EXPECT_EQ(defaultThreadCount(), 1);
    }
    EXPECT_EQ(defaultThreadCount(), CPU_COUNT(&allowed));
}

TEST(Parallel, LongWorkIsSharedEvenWithNoProcessorIdle)
{
    if (defaultThreadCount() < 2)
        GTEST_SKIP() << "a single core has no pool to share with";
    // On Linux a new thread inherits the affinity of its creator, so a pool started under the hold
    // below would be confined to that one core.
    forEachSlice(2, 2, [](std::size_t, std::size_t, int) {}); // the pool's threads start on every core
    const HeldToOneCore held;
    ASSERT_EQ(defaultThreadCount(), 1);

    // The caller's parts wait (for ten seconds at most) until a thread of the pool has run one.
    const std::thread::id caller = std::this_thread::get_id();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::mutex mutex;
    std::condition_variable helped;
    int helperParts = 0;
    runParts(8, [&](int part) {
        // Part 0 sleeps before taking the mutex and never waits for help, so it blocks no other
        // part.
        if (part == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the rest will take long
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() != caller) {
            ++helperParts;
            helped.notify_all();
        } else if (part > 0) {
            // The condition is checked under the mutex, so a helper that reported earlier is not
            // missed. All parts share one deadline, which limits the whole wait to ten seconds
            // rather than ten for each part.
            helped.wait_until(lock, deadline, [&] { return helperParts > 0; });
        }
    });
    EXPECT_GT(helperParts, 0);
}

TEST(Parallel, EveryPartRunsOnceOnItsOwnSlice)
{
    struct Case {
        std::size_t count;
        int parts;
    };
    for (const Case c : {Case{1, 1}, Case{10, 3}, Case{1000, 7}, Case{5, 16}, Case{4096, 64}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.parts);
        const auto slices = slicesOf(c.count, c.parts);
        std::size_t next = 0;
        // Each slice has to begin where the one before ended and the last has to end at count,
        // which rules out gaps and overlaps.
        for (std::size_t p = 0; p < std::size_t(std::min<int>(c.parts, int(c.count))); ++p) {
            EXPECT_EQ(slices[p].first, next);
            next = slices[p].second;
        }
        EXPECT_EQ(next, c.count);
    }
}

TEST(Parallel, FirstFailureIsRethrownAfterAllPartsRan)
{
    std::atomic<int> runs{0};
    EXPECT_THROW(forEachSlice(100, 8,
                              [&](std::size_t, std::size_t, int part) {
                                  // Counted before the throw, so the failing parts 1, 4 and 7 are
                                  // included in the eight runs expected.
                                  ++runs;
                                  if (part % 3 == 1)
                                      throw std::runtime_error("part failed");
                              }),
                 std::runtime_error);
    EXPECT_EQ(runs.load(), 8);
}

TEST(Parallel, NestedAndConcurrentCallersAllFinish)
{
    // Callers on several threads, each part sharing work again: no caller waits on another's parts.
    std::vector<std::jthread> callers;
    std::vector<std::size_t> totals(6, 0);
    for (std::size_t c = 0; c < totals.size(); ++c)
        callers.emplace_back([&totals, c] {
            std::vector<std::size_t> sums(4, 0);
            forEachSlice(400, 4, [&](std::size_t begin, std::size_t end, int part) {
                std::vector<std::size_t> inner(3, 0);
                // The inner range starts again at 0, so begin + i restores the position in the
                // outer range.
                forEachSlice(end - begin, 3, [&](std::size_t b, std::size_t e, int p) {
                    for (std::size_t i = b; i < e; ++i)
                        inner[std::size_t(p)] += begin + i;
                });
                sums[std::size_t(part)] = std::accumulate(inner.begin(), inner.end(), std::size_t(0));
            });
            totals[c] = std::accumulate(sums.begin(), sums.end(), std::size_t(0));
        });
    // Destroying the jthreads joins them, so the totals must not be read before this line. Each
    // should be the sum of 0 to 399, which is 79800.
    callers.clear();
    for (const std::size_t total : totals)
        EXPECT_EQ(total, 399u * 400u / 2u);
}

// A part may wait for an earlier one: parts are claimed in order and each runs to its end on the
// thread that claimed it, so the one it waits for is already running. Held to one core, the
// caller alone may run them all. The wait's limit only guards against a hang.
TEST(Parallel, APartMayWaitForTheOneBeforeIt)
{
    constexpr int kParts = 64;
    const struct {
        const char *name;
        std::function<void(const std::function<void(int)> &)> share;
    } entries[] = {
        {"runParts", [](const std::function<void(int)> &part) { runParts(kParts, part); }},
        {"forEachSlice",
         [](const std::function<void(int)> &part) {
             forEachSlice(kParts, kParts, [&](std::size_t, std::size_t, int p) { part(p); });
         }},
    };
    for (const bool oneCore : {false, true}) {
        for (const auto &entry : entries) {
            SCOPED_TRACE(testing::Message() << entry.name << (oneCore ? ", held to one core" : ""));
            std::optional<HeldToOneCore> held;
            if (oneCore)
                held.emplace();
            std::mutex mutex;
            std::condition_variable moved;
            std::vector<bool> done(kParts, false);
            bool gaveUp = false;
            entry.share([&](int part) {
                std::unique_lock lock(mutex);
                if (part > 0 && !moved.wait_for(lock, std::chrono::seconds(30),
                                                [&] { return done[std::size_t(part - 1)] || gaveUp; })) {
                    ADD_FAILURE() << "part " << part << " waited in vain for part " << part - 1;
                    gaveUp = true; // so that the rest do not wait too
                }
                done[std::size_t(part)] = true;
                moved.notify_all();
            });
            EXPECT_FALSE(gaveUp);
            EXPECT_EQ(done, std::vector<bool>(kParts, true)) << "the call returned before every part ended";
        }
    }
}

// Work beside other work may follow it as it goes, on two threads, or on the caller's alone after
// it when the whole process is held to one core; a failure of either reaches the caller once both
// have ended. The wait's limit only guards against a hang.
TEST(Parallel, WorkBesideMayFollowTheWorkItGoesBeside)
{
    constexpr int kSteps = 1000;
    for (const bool oneCore : {false, true}) {
        SCOPED_TRACE(oneCore ? "the process held to one core" : "on the cores there are");
        std::optional<orvell::test::ProcessOnCores> held;
        if (oneCore)
            held.emplace(1);
        std::atomic<int> steps{0};
        int followed = 0;
        runBeside(
            [&] {
                for (int step = 1; step <= kSteps; ++step) {
                    steps.store(step);
                    steps.notify_one();
                }
            },
            [&] {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (followed < kSteps && std::chrono::steady_clock::now() < limit) {
                    steps.wait(followed);
                    followed = steps.load();
                }
            });
        EXPECT_EQ(followed, kSteps);
        std::atomic<int> ended{0};
        EXPECT_THROW(runBeside(
                         [&] {
                             ++ended;
                             throw std::runtime_error("first failed");
                         },
                         [&] { ++ended; }),
                     std::runtime_error);
        EXPECT_EQ(ended.load(), 2);
    }
}

} // namespace
} // namespace orvell::kit
