#include "parallel.h"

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
    // More threads than cores to run them would leave dithering's rows waiting on a row above
    // whose thread is not running.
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

// The parts of one runParts call; it lives on the caller's stack until its last part is done.
struct Job {
    const std::function<void(int)> *part = nullptr;
    int parts = 0;
    int claimed = 0;
    int finished = 0;
    int helpersWanted = 0;
    int helpers = 0;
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

    void run(Job &job)
    {
        if (job.helpersWanted > 0) {
            {
                const std::lock_guard lock(m_mutex);
                m_jobs.push_back(&job);
            }
            for (int i = 0; i < job.helpersWanted; ++i)
                m_wake.notify_one();
        }
        std::unique_lock lock(m_mutex);
        while (runNextPart(job, lock)) {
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

    // Claims and runs one part of the job, unlocking while it runs; false when none is left.
    bool runNextPart(Job &job, std::unique_lock<std::mutex> &lock)
    {
        if (job.claimed == job.parts)
            return false;
        const int p = job.claimed++;
        if (job.claimed == job.parts)
            std::erase(m_jobs, &job);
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
                m_jobs.pop_front();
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
    // A thread of the pool that cannot run at once would hold up the parts it has taken, so no
    // more join than there are processors idle.
    job.helpersWanted = std::min(parts - 1, idleProcessorCount());
    WorkerPool::instance().run(job);
}

} // namespace orvell::kit
