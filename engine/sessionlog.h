#pragma once

#include <QString>
#include <QStringList>

namespace orvell::engine {

/// Creates the session log file, replacing one of that name; false (and no log, and the file
/// untouched) when it cannot be created or is refused, with the reason in `error`. A file that is
/// not a regular one, that is one of the run's pictures or that holds a picture, is refused.
bool createSessionLog(const QString &path, QString *error = nullptr, const QStringList &runPictures = {});

/// True while a session log is open.
bool sessionLogIsOpen();

/// True when the path names the open session log's file, whatever name reaches it.
bool isSessionLogFile(const QString &path);

/// Writes one line and its CR LF to the open log and hands it to the system at once, so the
/// log is complete up to its last line whatever ends the program. False when it cannot be
/// written, with the reason in `error`; the log is then closed.
bool writeSessionLogLine(const QString &line, QString *error = nullptr);

/// Closes the session log; nothing happens when none is open.
void closeSessionLog();

} // namespace orvell::engine
