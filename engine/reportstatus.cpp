#include "reportstatus.h"

#include "engine/runcontext.h"
#include "engine/runfrontend.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

namespace {

// A message is shown on one line, so the names it carries can neither break it nor forge another;
// only the blank line between pictures is the carriage return it stands for.
QString shownMessage(const QString &message)
{
    return message == u'\r' ? message : platform::shownText(message);
}

} // namespace

void ReportStatus(RunContext &run)
{
    const settings::BatchSettings &s = settings::batchSettings();
    const QString shown = shownMessage(s.StatusText);
    if (s.KeepLog && run.log.isOpen()) {
        QString failure;
        // A log that can no longer be written is given up for the run, said once on the status
        // line; the run itself goes on.
        if (!run.log.writeLine(shown, &failure)) {
            run.frontEnd.showReport(QStringLiteral("ERROR: Log not written: ") + failure);
            return;
        }
    }
    run.frontEnd.showReport(shown);
}

void report(RunContext &run, const QString &message)
{
    settings::batchSettings().StatusText = message;
    ReportStatus(run);
}

void reportError(RunContext &run, const QString &text)
{
    report(run, QStringLiteral("ERROR: ") + text);
}

} // namespace orvell::engine
