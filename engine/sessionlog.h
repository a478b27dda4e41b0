#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class QFile;

namespace orvell::engine {

/// The session log of a run: UTF-8 lines ending in CR LF, each handed to the system at once, so
/// the log is complete up to its last line whatever ends the program.
class SessionLog {
public:
    SessionLog();
    ~SessionLog();
    SessionLog(const SessionLog &) = delete;
    SessionLog &operator=(const SessionLog &) = delete;

    /// Creates the log file, replacing one of that name; false (and no log, and the file
    /// untouched) when it cannot be created or is refused, with the reason in `error`. A file that
    /// is not a regular one, that is one of the run's pictures or that holds a picture, is refused.
    bool create(const QString &path, QString *error = nullptr, const QStringList &runPictures = {});

    bool isOpen() const { return m_file != nullptr; }

    /// True when the path names the open log's file, whatever name reaches it.
    bool isFile(const QString &path) const;

    /// Writes one line and its CR LF. False when it cannot be written, with the reason in
    /// `error`; the log is then closed.
    bool writeLine(const QString &line, QString *error = nullptr);

    /// Closes the log; nothing happens when none is open.
    void close();

private:
    std::unique_ptr<QFile> m_file;
};

} // namespace orvell::engine
