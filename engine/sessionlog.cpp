#include "sessionlog.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/filenames.h"
#include "platform/systemerror.h"

namespace orvell::engine {

namespace {

std::unique_ptr<QFile> &openLog()
{
    static std::unique_ptr<QFile> log;
    return log;
}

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

// Why the open file must not become the log; empty when it may.
QString refusalOfLog(int fd, const QStringList &runPictures)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return platform::systemError(errno).text;
    if (!S_ISREG(info.st_mode))
        return kNotAFile;
    if (isOneOf(info, runPictures))
        return QStringLiteral("It is one of the run's pictures");
    return {};
}

} // namespace

bool createSessionLog(const QString &path, QString *error, const QStringList &runPictures)
{
    closeSessionLog();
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
    QString refusal = refusalOfLog(fd, runPictures);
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
    openLog() = std::move(log);
    return true;
}

bool sessionLogIsOpen()
{
    return openLog() != nullptr;
}

bool writeSessionLogLine(const QString &line, QString *error)
{
    if (!openLog())
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const qint64 start = openLog()->pos();
    const qint64 written = openLog()->write(bytes);
    if (written != bytes.size()) {
        // Qt names the reason only when nothing of a write got through: the rest tells it.
        if (written > 0)
            openLog()->write(bytes.mid(written));
        setError(error, openLog()->errorString());
        // A line cut short by a full disk is taken back, so the log ends with its last whole line.
        openLog()->resize(start);
        closeSessionLog();
        return false;
    }
    return true;
}

void closeSessionLog()
{
    openLog().reset();
}

} // namespace orvell::engine
