#include "sessionlog.h"

#include <memory>

#include <QFile>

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

} // namespace

bool createSessionLog(const QString &path, QString *error)
{
    closeSessionLog();
    auto log = std::make_unique<QFile>(path);
    if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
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
