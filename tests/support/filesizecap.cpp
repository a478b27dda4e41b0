/*
 * Lowers the process's file size limit on construction and puts the old limit and signal handler
 * back on destruction.
 */
#include "filesizecap.h"

#include <csignal>

namespace orvell::test {

FileSizeCap::FileSizeCap(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops. The hard limit stays, because an unprivileged process could not
    // raise it again in the destructor.
    const rlimit cap{bytes, m_previous.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &cap);
}

FileSizeCap::~FileSizeCap()
{
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace orvell::test
