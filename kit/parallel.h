#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace orvell::kit {

/// The number of threads a kernel uses by default: the cores the process may run on, which a
/// process started on some of the machine's cores (taskset, a container's CPU set) has fewer of.
[[nodiscard]] int defaultThreadCount();

/// Runs part(p) once for each p of 0..parts-1 on the caller's thread and on threads of a pool kept
/// for the process, and returns once all have run.
///
/// At first no more threads join than the machine has processors idle, as one that cannot run at
/// once would hold up the parts it takes. On a busy machine the others join once the first part
/// the caller runs shows the rest long enough to be worth the wait for threads that must queue
/// for a processor. Parts are claimed in increasing order and each runs to its end on the thread
/// that claimed it, so a part may wait for parts before it. part must not throw.
void runParts(int parts, const std::function<void(int)> &part);

/// Runs first() and second() at once, on the caller's thread and on a thread of the pool woken
/// for it even on a busy machine: for work that follows other work as it goes, which queues for
/// its turns on the processors with the work it follows. second may wait for first, never the
/// other way round: where no thread of the pool comes in time, the caller runs second after first.
/// The first exception either throws is rethrown once both are done.
void runBeside(const std::function<void()> &first, const std::function<void()> &second);

/// Runs work(begin, end, part) on `parts` contiguous slices of 0..count, shared among the
/// caller's thread and the pool's, and returns once all are done; the first exception is rethrown.
///
/// Slice p is always the same range for the same count and parts, so a caller that keeps what
/// each part makes and merges the parts in order gets a result independent of the timing.
template <typename Work> void forEachSlice(std::size_t count, int parts, Work work)
{
    parts = std::max(1, std::min<int>(parts, int(std::min<std::size_t>(count, 1024))));
    const auto bound = [&](int p) { return count * std::size_t(p) / std::size_t(parts); };
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto run = [&](int p) {
        try {
            work(bound(p), bound(p + 1), p);
        } catch (...) {
            failures[std::size_t(p)] = std::current_exception();
        }
    };
    if (parts == 1)
        run(0);
    else
        runParts(parts, run);
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

/// The number of parts worth making of count items when each part should have at least minimum of them.
[[nodiscard]] inline int partsFor(std::size_t count, std::size_t minimum, int threads)
{
    return int(std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1,
                                       std::size_t(std::max(threads, 1))));
}

} // namespace orvell::kit
