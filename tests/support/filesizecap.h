#pragma once

#include <sys/resource.h>

namespace orvell::test {

/// Caps the size of every file the process writes, with SIGXFSZ ignored so that a write past it
/// fails with EFBIG instead of ending the process: a full disk without one.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes);
    ~FileSizeCap();
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace orvell::test
