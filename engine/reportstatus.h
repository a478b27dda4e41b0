#pragma once

#include <QString>

namespace orvell::engine {

struct RunContext;

/// Shows StatusText on the status line and, when a log is kept, writes it as a log line.
void ReportStatus(RunContext &run);

/// Puts the message into StatusText and reports it.
void report(RunContext &run, const QString &message);

/// Reports a failure as "ERROR: " followed by its text.
void reportError(RunContext &run, const QString &text);

} // namespace orvell::engine
