#pragma once

#include <QString>

namespace orvell::engine {

class SessionLog;
struct RunContext;

/// When KeepLog is set: asks for the log file with the log file dialog, then starts a fresh
/// session log at LogPath and LogName with its three header lines. A log that cannot be created,
/// or that is refused (one of the picked pictures, or no regular file), is reported in a message
/// box and the run goes on without one.
void OpenLog(RunContext &run);

/// Writes the three header lines of a session log just created; false when they cannot be
/// written, with the reason in `reason`, and the log is then closed.
bool writeLogHeader(SessionLog &log, QString *reason = nullptr);

/// Closes the session log.
void CloseLog(RunContext &run);

} // namespace orvell::engine
