#pragma once

namespace orvell::engine {

/// When KeepLog is set: asks for the log file with the log file dialog, then starts a fresh
/// session log at LogPath and LogName with its three header lines. A log that cannot be created
/// is reported in a message box and the run goes on without one.
void OpenLog();

/// Closes the session log.
void CloseLog();

} // namespace orvell::engine
