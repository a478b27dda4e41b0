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
    dialog.start(s.LogName, QStringLiteral("*.*"), s.LogPath);
    dialog.exec();
}

void repaintMainWindow()
{
    if (QWidget *window = panelControls().window)
        window->repaint();
}

void writeHeader()
{
    const settings::BatchSettings &s = settings::batchSettings();
    writeSessionLogLine(QStringLiteral("Batch session started: ") + platform::nowText());
    writeSessionLogLine(QStringLiteral("Source Path = ") + s.SourcePath);
    writeSessionLogLine(QStringLiteral("Destination Path = ") + s.DestPath);
}

void reportLogNotCreated(const QString &reason)
{
    platform::showMessageBox(QStringLiteral("Cannot create the log file ") + settings::batchSettings().LogFile +
                                 QStringLiteral(": ") + reason + QStringLiteral(".\rThe run goes on without a log."),
                             platform::MessageIcon::Exclamation, QStringLiteral("LOG ERROR:"));
}

} // namespace

void OpenLog()
{
    settings::BatchSettings &s = settings::batchSettings();
    if (!s.KeepLog)
        return;
    s.LogChannel = kLogChannel;
    askForLogFile();
    repaintMainWindow();
    s.LogFile = platform::joinPath(s.LogPath, s.LogName);
    QString reason;
    if (!createSessionLog(s.LogFile, &reason)) {
        s.LogChannel = 0;
        reportLogNotCreated(reason);
        return;
    }
    writeHeader();
}

void CloseLog()
{
    // Closed whatever KeepLog says now, so a log never outlives its run.
    closeSessionLog();
    settings::batchSettings().LogChannel = 0;
}

} // namespace orvell::engine
