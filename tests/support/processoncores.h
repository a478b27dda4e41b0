#pragma once

#include <filesystem>
#include <string>

#include <sched.h>

namespace orvell::test {

/// Every thread of the process, the kit's pool among them, held to the first `cores` cores the
/// process may run on while this lives.
class ProcessOnCores {
public:
    explicit ProcessOnCores(int cores)
    {
        ::sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &m_allowed)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        setForEveryThread(few);
    }
    ~ProcessOnCores() { setForEveryThread(m_allowed); }
    ProcessOnCores(const ProcessOnCores &) = delete;
    ProcessOnCores &operator=(const ProcessOnCores &) = delete;

private:
    static void setForEveryThread(const cpu_set_t &cpus)
    {
        for (const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
            ::sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cpus, &cpus);
    }

    cpu_set_t m_allowed{};
};

} // namespace orvell::test
