#pragma once

#include <sched.h>

namespace orvell::test {

/// Holds the calling thread, and the threads it starts, to the first core it may run on, as
/// `taskset -c` holds a process, until it goes out of scope; so held, the kit sees one core and no
/// processor idle, as on a machine busy with other work.
class HeldToOneCore {
public:
    HeldToOneCore()
    {
        ::sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        int first = 0;
        while (!CPU_ISSET(first, &m_allowed))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~HeldToOneCore() { ::sched_setaffinity(0, sizeof m_allowed, &m_allowed); }
    HeldToOneCore(const HeldToOneCore &) = delete;
    HeldToOneCore &operator=(const HeldToOneCore &) = delete;

private:
    cpu_set_t m_allowed{};
};

} // namespace orvell::test
