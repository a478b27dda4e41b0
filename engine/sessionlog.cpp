#include "sessionlog.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "kit/formatsniffer.h"
#include "platform/filenames.h"
#include "platform/systemerror.h"

namespace orvell::engine {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool isOneOf(const struct stat &log, const QStringList &pictures)
{
    for (const QString &picture : pictures) {
        struct stat info {};
        if (::stat(platform::nameBytes(picture).constData(), &info) == 0 && info.st_dev == log.st_dev &&
            info.st_ino == log.st_ino)
            return true;
    }
    return false;
}

// A folder is left to fail as the system says; whatever else is no regular file is refused.
bool isOtherThanAFile(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

const QString kNotAFile = QStringLiteral("It is not a regular file");

// Judged from the file's first bytes, as the kit judges a picture to load.
bool holdsAPicture(const QByteArray &path, const struct stat &info)
{
    if (info.st_size == 0)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::array<std::uint8_t, 4096> head{};
    const ssize_t got = ::read(fd, head.data(), head.size());
    ::close(fd);
    return got > 0 && kit::sniffFormat(std::span(head.data(), std::size_t(got))).has_value();
}

// Why the open file must not become the log; empty when it may. A picture is never replaced by a
// log, be it one of the run's or one that a pattern for the pictures put in the log's place.
QString refusalOfLog(int fd, const QByteArray &path, const QStringList &runPictures)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return platform::systemError(errno).text;
    if (!S_ISREG(info.st_mode))
        return kNotAFile;
    if (isOneOf(info, runPictures))
        return QStringLiteral("It is one of the run's pictures");
    if (holdsAPicture(path, info))
        return QStringLiteral("It is a picture");
    return {};
}

} // namespace

SessionLog::SessionLog() = default;

SessionLog::~SessionLog() = default;

bool SessionLog::create(const QString &path, QString *error, const QStringList &runPictures)
{
    close();
    const QByteArray name = platform::nameBytes(path);
    if (isOtherThanAFile(name)) {
        setError(error, kNotAFile);
        return false;
    }
    // Opened without waiting and emptied only once it is known to be a file the log may replace:
    // a FIFO would block the run, and a picture of the run would be lost.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, platform::systemError(errno).text);
        return false;
    }
    QString refusal = refusalOfLog(fd, name, runPictures);
    if (refusal.isEmpty() && ::ftruncate(fd, 0) != 0)
        refusal = platform::systemError(errno).text;
    if (!refusal.isEmpty()) {
        ::close(fd);
        setError(error, refusal);
        return false;
    }
    auto log = std::make_unique<QFile>();
    if (!log->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, log->errorString());
        return false;
    }
    m_file = std::move(log);
    return true;
}

bool SessionLog::isFile(const QString &path) const
{
    struct stat log {};
    return m_file && ::fstat(m_file->handle(), &log) == 0 && isOneOf(log, {path});
}

bool SessionLog::writeLine(const QString &line, QString *error)
{
    if (!m_file)
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const qint64 start = m_file->pos();
    const qint64 written = m_file->write(bytes);
    if (written != bytes.size()) {
        // Qt names the reason only when nothing of a write got through: the rest tells it.
        if (written > 0)
            m_file->write(bytes.mid(written));
        setError(error, m_file->errorString());
        // A line cut short by a full disk is taken back, so the log ends with its last whole line.
        m_file->resize(start);
        close();
        return false;
    }
    return true;
}

void SessionLog::close()
{
    m_file.reset();
}

} // namespace orvell::engine
