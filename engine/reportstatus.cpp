#include "reportstatus.h"

#include <utility>

#include <QLineEdit>

#include "engine/panelcontrols.h"
#include "engine/sessionlog.h"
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

} // namespace

void ReportStatus()
{
    const settings::BatchSettings &s = settings::batchSettings();
    if (s.KeepLog && sessionLogIsOpen()) {
        QString failure;
        // A log that can no longer be written is given up for the run, said once on the status
        // line; the run itself goes on.
        if (!writeSessionLogLine(s.StatusText, &failure)) {
            showOnStatusLine(QStringLiteral("ERROR: ") + failure);
            return;
        }
    }
    showOnStatusLine(s.StatusText);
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
