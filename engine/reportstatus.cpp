#include "reportstatus.h"

#include <utility>

#include <QLineEdit>

#include "engine/panelcontrols.h"
#include "engine/sessionlog.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

namespace {

StatusObserver &statusObserver()
{
    static StatusObserver observer;
    return observer;
}

void showOnStatusLine(const QString &text)
{
    if (QLineEdit *box = panelControls().StatusBox)
        box->setText(text);
    if (statusObserver())
        statusObserver()(text);
}

// A message is shown on one line, so the names it carries can neither break it nor forge another;
// only the blank line between pictures is the carriage return it stands for.
QString shownMessage(const QString &message)
{
    return message == u'\r' ? message : platform::shownText(message);
}

} // namespace

void ReportStatus()
{
    const settings::BatchSettings &s = settings::batchSettings();
    const QString shown = shownMessage(s.StatusText);
    if (s.KeepLog && sessionLogIsOpen()) {
        QString failure;
        // A log that can no longer be written is given up for the run, said once on the status
        // line; the run itself goes on.
        if (!writeSessionLogLine(shown, &failure)) {
            showOnStatusLine(QStringLiteral("ERROR: Log not written: ") + failure);
            return;
        }
    }
    showOnStatusLine(shown);
}

void report(const QString &message)
{
    settings::batchSettings().StatusText = message;
    ReportStatus();
}

void reportError(const QString &text)
{
    report(QStringLiteral("ERROR: ") + text);
}

StatusObserver setStatusObserver(StatusObserver observer)
{
    return std::exchange(statusObserver(), std::move(observer));
}

} // namespace orvell::engine
