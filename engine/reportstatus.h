#pragma once

#include <functional>

#include <QString>

namespace orvell::engine {

/// Shows StatusText on the status line and, when a log is kept, writes it as a log line.
void ReportStatus();

/// Puts the message into StatusText and reports it.
void report(const QString &message);

/// Reports a failure as "ERROR: " followed by its text.
void reportError(const QString &text);

using StatusObserver = std::function<void(const QString &)>;

/// Sets a function that sees every text ReportStatus puts on the status line (the headless
/// command prints them); an empty function removes it. Returns the one it replaces.
StatusObserver setStatusObserver(StatusObserver observer);

} // namespace orvell::engine
