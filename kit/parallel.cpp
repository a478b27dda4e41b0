#include "parallel.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace orvell::kit {

int defaultThreadCount()
{
    // More threads than the cores the process may run on would only take turns on them.
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

// The processors no thread is running or waiting to run on this moment, at most one fewer than
// the process may run on (the caller takes one).
int idleProcessorCount()
{
    const int allowed = defaultThreadCount();
    // The fourth field of /proc/loadavg is "running/existing": the threads running or ready to
    // run this moment across the machine, the caller among them.
    const int file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return allowed - 1;
    char text[128] = {};
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    const char *field = text;
    for (int spaces = 0; length > 0 && spaces < 3 && *field != 0; ++field)
        spaces += *field == ' ' ? 1 : 0;
    const long running = std::strtol(field, nullptr, 10);
    const int online = int(std::thread::hardware_concurrency());
    if (running < 1 || online < 1)
        return allowed - 1;
    return std::clamp(online - int(running - 1), 0, allowed - 1);
}

// On a busy machine a thread woken for a kernel queues for a processor, and the kernel waits for
// it at its end: a few milliseconds, which shorter work does not win back. Longer work is shared
// with every thread of the pool all the same, as the scheduler gives each of them its share of
// the machine: the more threads, the more of it the process gets.
constexpr std::chrono::duration<double, std::milli> kWorthWakingForOnABusyMachine{4.0};

// The parts of one runParts call; it lives on the caller's stack until its last part is done.
struct Job {
    const std::function<void(int)> *part = nullptr;
    int parts = 0;
    int claimed = 0;
    int finished = 0;
    int helpersWanted = 0;
    int helpers = 0;
    bool queued = false; // in the pool's list of jobs helpers may join
};

// Threads started once, the first time a kernel shares its work, and kept: starting threads for
// each call cost more than a whole kernel on a busy machine. A thread of its own starts them, so
// that the first kernel does not wait half a millisecond for all of them: its caller and the
// threads already there begin at once. Parts are claimed one at a time under the lock, whoever
// comes first.
class WorkerPool {
public:
    static WorkerPool &instance()
    {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool()
    {
        if (m_starter.joinable())
            m_starter.join();
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_workers.clear(); // joins
    }

    // Runs the job with `idleHelpers` helpers from the start, and with as many as it has parts
    // left once the part its caller runs first shows that they will take long enough.
    void run(Job &job, int idleHelpers)
    {
        std::unique_lock lock(m_mutex);
        ask(job, idleHelpers, lock);
        const auto start = std::chrono::steady_clock::now();
        if (runNextPart(job, lock)) {
            const auto left = job.parts - job.claimed;
            if ((std::chrono::steady_clock::now() - start) * left >= kWorthWakingForOnABusyMachine)
                ask(job, left - 1, lock);
            while (runNextPart(job, lock)) {
            }
        }
        m_done.wait(lock, [&] { return job.finished == job.parts; });
    }

private:
    WorkerPool()
    {
        try {
            m_starter = std::thread([this] { startWorkers(); });
        } catch (const std::system_error &) {
            // the callers' own threads do the work
        }
    }

    // Only this thread touches m_workers until the pool is torn down.
    void startWorkers()
    {
        const int workers = defaultThreadCount() - 1;
        for (int i = 0; i < workers; ++i) {
            try {
                m_workers.emplace_back([this] { serve(); });
            } catch (const std::system_error &) {
                break; // the threads there are, and the callers', do the work
            }
        }
    }

    // Lets helpers join the job until `wanted` have. The lock is let go while they are woken, so
    // that each can take it at once rather than wake only to wait for it.
    void ask(Job &job, int wanted, std::unique_lock<std::mutex> &lock)
    {
        if (wanted <= job.helpersWanted || job.claimed == job.parts)
            return;
        const int more = wanted - job.helpersWanted;
        job.helpersWanted = wanted;
        if (!job.queued)
            m_jobs.push_back(&job);
        job.queued = true;
        lock.unlock();
        for (int i = 0; i < more; ++i)
            m_wake.notify_one();
        lock.lock();
    }

    void unqueue(Job &job)
    {
        if (job.queued)
            std::erase(m_jobs, &job);
        job.queued = false;
    }

    // Claims and runs one part of the job, unlocking while it runs; false when none is left.
    bool runNextPart(Job &job, std::unique_lock<std::mutex> &lock)
    {
        if (job.claimed == job.parts)
            return false;
        const int p = job.claimed++;
        if (job.claimed == job.parts)
            unqueue(job);
        lock.unlock();
        (*job.part)(p);
        lock.lock();
        if (++job.finished == job.parts)
            m_done.notify_all();
        return true;
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            // A helper stays with the job it joins until its parts are all claimed.
            Job &job = *m_jobs.front();
            if (++job.helpers == job.helpersWanted)
                unqueue(job);
            while (runNextPart(job, lock)) {
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job *> m_jobs; // those with parts still to claim
    bool m_stopping = false;
    std::thread m_starter;
    std::vector<std::jthread> m_workers; // last, so they stop before the rest goes
};

} // namespace

void runParts(int parts, const std::function<void(int)> &part)
{
    Job job;
    job.part = &part;
    job.parts = parts;
    // A thread of the pool that cannot run at once would hold up the parts it has taken, so at
    // first no more join than there are processors idle.
    WorkerPool::instance().run(job, std::min(parts - 1, idleProcessorCount()));
}

void runBeside(const std::function<void()> &first, const std::function<void()> &second)
{
    std::exception_ptr failures[2];
    const std::function<void(int)> part = [&](int p) {
        try {
            p == 0 ? first() : second();
        } catch (...) {
            failures[p] = std::current_exception();
        }
    };
    Job job;
    job.part = &part;
    job.parts = 2;
    WorkerPool::instance().run(job, 1);
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace orvell::kit
