#include "openlog.h"

#include <QWidget>

#include "engine/panelcontrols.h"
#include "engine/sessionlog.h"
#include "platform/datetime.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "ui/dialogs/logsave.h"

namespace orvell::engine {

namespace {

// The one channel the session log is written through while it is open.
constexpr std::int16_t kLogChannel = 1;

void askForLogFile()
{
    const settings::BatchSettings &s = settings::batchSettings();
    ui::LogSave dialog(panelControls().window);
    dialog.runModal(s.LogName, QStringLiteral("*.*"), s.LogPath);
}

void repaintMainWindow()
{
    if (QWidget *window = panelControls().window)
        window->repaint();
}

void reportLogNotCreated(const QString &reason)
{
    platform::showMessageBox(QStringLiteral("Cannot create the log file ") +
                                 settings::batchSettings().LogFile + QStringLiteral(": ") + reason +
                                 QStringLiteral(".\rThe run goes on without a log."),
                             platform::MessageIcon::Exclamation, QStringLiteral("LOG ERROR:"));
}

} // namespace

bool writeLogHeader(QString *reason)
{
    const settings::BatchSettings &s = settings::batchSettings();
    return writeSessionLogLine(QStringLiteral("Batch session started: ") + platform::nowText(), reason) &&
           writeSessionLogLine(QStringLiteral("Source Path = ") + s.SourcePath, reason) &&
           writeSessionLogLine(QStringLiteral("Destination Path = ") + s.DestPath, reason);
}

void OpenLog()
{
    settings::BatchSettings &s = settings::batchSettings();
    if (!s.KeepLog)
        return;
    s.LogChannel = kLogChannel;
    askForLogFile();
    repaintMainWindow();
    s.LogFile = platform::joinPath(s.LogPath, s.LogName);
    // A log whose header cannot be written is as unusable as one never created.
    QString reason;
    if (!createSessionLog(s.LogFile, &reason, s.SourceFiles) || !writeLogHeader(&reason)) {
        closeSessionLog();
        s.LogChannel = 0;
        reportLogNotCreated(reason);
    }
}

void CloseLog()
{
    // Closed whatever KeepLog says now, so a log never outlives its run.
    closeSessionLog();
    settings::batchSettings().LogChannel = 0;
}

} // namespace orvell::engine
