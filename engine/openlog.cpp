#include "openlog.h"

#include "engine/runcontext.h"
#include "engine/runfrontend.h"
#include "engine/sessionlog.h"
#include "platform/datetime.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

namespace {

// The one channel the session log is written through while it is open.
constexpr std::int16_t kLogChannel = 1;

void reportLogNotCreated(RunContext &run, const QString &reason)
{
    run.frontEnd.showMessage(QStringLiteral("Cannot create the log file ") +
                                 settings::batchSettings().LogFile + QStringLiteral(": ") + reason +
                                 QStringLiteral(".\rThe run goes on without a log."),
                             platform::MessageIcon::Exclamation, QStringLiteral("LOG ERROR:"));
}

} // namespace

bool writeLogHeader(SessionLog &log, QString *reason)
{
    const settings::BatchSettings &s = settings::batchSettings();
    return log.writeLine(QStringLiteral("Batch session started: ") + platform::nowText(), reason) &&
           log.writeLine(QStringLiteral("Source Path = ") + s.SourcePath, reason) &&
           log.writeLine(QStringLiteral("Destination Path = ") + s.DestPath, reason);
}

void OpenLog(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    if (!s.KeepLog)
        return;
    s.LogChannel = kLogChannel;
    run.frontEnd.askLogFile();
    run.frontEnd.repaintWindow();
    s.LogFile = platform::joinPath(s.LogPath, s.LogName);
    // A log whose header cannot be written is as unusable as one never created.
    QString reason;
    if (!run.log.create(s.LogFile, &reason, s.SourceFiles) || !writeLogHeader(run.log, &reason)) {
        run.log.close();
        s.LogChannel = 0;
        reportLogNotCreated(run, reason);
    }
}

void CloseLog(RunContext &run)
{
    // Closed whatever KeepLog says now, so a log never outlives its run.
    run.log.close();
    settings::batchSettings().LogChannel = 0;
}

} // namespace orvell::engine
