#include "atomicfile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace orvell::kit {

namespace {

constexpr int kNameAttempts = 64;

int openUnique(const QString &folder, const QString &name, QByteArray &chosen)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        chosen = QFile::encodeName(folder + QLatin1String("/.") + name + QLatin1Char('.') + suffix +
                                   QLatin1String(".tmp"));
        const int fd = ::open(chosen.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

AtomicFile::AtomicFile(const QString &target)
    : m_target(QFile::encodeName(target))
{
    const QFileInfo info(target);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        throw KitError(KitErrorCode::DestinationMissing, folder.filePath().toStdString());
    if (info.isDir())
        throw KitError(KitErrorCode::WriteFailed, "a folder has that name");

    m_fd = openUnique(folder.filePath(), info.fileName(), m_temporary);
    if (m_fd < 0)
        throw writeError(errno);
    // A replaced file keeps its permissions, as if it had been rewritten in place.
    struct stat existing {};
    if (::stat(m_target.constData(), &existing) == 0 && ::fchmod(m_fd, existing.st_mode & 0777) != 0) {
        const int failure = errno;
        ::close(m_fd);
        ::unlink(m_temporary.constData());
        throw writeError(failure);
    }
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_temporary.constData());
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
        bytes = bytes.subspan(std::size_t(written));
    }
}

void AtomicFile::commit()
{
    if (::fsync(m_fd) != 0)
        throw writeError(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw writeError(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        throw writeError(errno);
    m_committed = true;
}

} // namespace orvell::kit
