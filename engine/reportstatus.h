#pragma once

#include <QString>

namespace orvell::engine {

/// Shows StatusText on the status line and, when a log is kept, writes it as a log line.
void ReportStatus();

/// Puts the message into StatusText and reports it.
void report(const QString &message);

/// Reports a failure as "ERROR: " followed by its text.
void reportError(const QString &text);

} // namespace orvell::engine
