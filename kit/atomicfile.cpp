/*
 * Writes a file under a temporary name and moves it over the target at the end. The constructor
 * picks and opens the temporary file, write appends to it, and commit closes and renames it; the
 * destructor removes it unless commit got to its end. Failed system calls become KitErrors through
 * writeError, from the errno they left.
 */
#include "atomicfile.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvell::kit {

namespace {

constexpr int kNameAttempts = 64;

// A random 64-bit number in base 36, so that two stores to one target never pick one name.
std::string randomSuffix()
{
    std::random_device source;
    std::uint64_t value = std::uint64_t(source()) << 32 | source();
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value != 0);
    return digits;
}

// The temporary name does not grow with the target's, so any name the folder takes can be stored.
int openUnique(const std::filesystem::path &folder, std::string &chosen)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        chosen = (folder / (".orvell-" + randomSuffix())).string();
        const int fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; any other failure returns at once with errno
        // still set for the caller.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

KitError writeError(int errnum)
{
    const std::string text = std::generic_category().message(errnum);
    switch (errnum) {
    case ENOSPC:
    case EDQUOT: return KitError(KitErrorCode::DiskFull, text);
    case EACCES:
    case EPERM:
    case EROFS: return KitError(KitErrorCode::DestinationNotWritable, text);
    case ENOENT:
    case ENOTDIR: return KitError(KitErrorCode::DestinationMissing, text);
    default: return KitError(KitErrorCode::WriteFailed, text);
    }
}

AtomicFile::AtomicFile(const FilePath &target)
    : m_target(target.bytes())
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(m_target, error);
    const std::filesystem::path folder = path.parent_path();
    if (error || !std::filesystem::is_directory(folder, error))
        throw KitError(KitErrorCode::DestinationMissing, folder.string());
    if (std::filesystem::is_directory(path, error))
        throw KitError(KitErrorCode::WriteFailed, "a folder has that name");

    m_fd = openUnique(folder, m_temporary);
    if (m_fd < 0)
        throw writeError(errno);
    // A replaced file keeps its permissions, as if it had been rewritten in place.
    struct stat existing {};
    m_replacing = ::stat(m_target.c_str(), &existing) == 0;
    if (m_replacing && ::fchmod(m_fd, existing.st_mode & 0777) != 0) {
        // The destructor does not run when a constructor throws, so the file is closed and removed
        // here, with errno saved before those calls can change it.
        const int failure = errno;
        ::close(m_fd);
        ::unlink(m_temporary.c_str());
        throw writeError(failure);
    }
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_temporary.c_str());
}

void AtomicFile::write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw writeError(errno);
        }
        // A write may take only part of the bytes: if 4096 of 10000 went through, the loop goes on
        // with the other 5904.
        bytes = bytes.subspan(std::size_t(written));
    }
}

void AtomicFile::commit()
{
    if (m_replacing && ::fsync(m_fd) != 0)
        throw writeError(errno);
    const int fd = m_fd;
    // Given up before the close, so that the destructor does not close the same number again if an
    // error is thrown.
    m_fd = -1;
    if (::close(fd) != 0)
        throw writeError(errno);
    // The temporary file lies in the target's own folder, so the rename has no need to copy
    // between filesystems.
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw writeError(errno);
    m_committed = true;
}

} // namespace orvell::kit
