/*
 * Builds a small window with a single button and turns both a click on it and a close of the
 * window into the same flag in the shared batch settings. Nothing is stopped here: the work goes
 * on until the code that does it reads the flag.
 */
#include "abortrequest.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>

#include "settings/batchsettings.h"
#include "ui/dialogs/commandbutton.h"
#include "ui/dialogs/windowlook.h"

namespace orvell::ui {

namespace {

QRect twips(int left, int top, int width, int height)
{
    return twipsToPixels({left, top, width, height});
}

QFrame *raisedPanel(const QString &name, QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(geometry);
    return panel;
}

void requestAbort()
{
    settings::batchSettings().AbortRequested = true;
}

} // namespace

AbortRequest::AbortRequest(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AbortRequest"));
    setWindowTitle(QStringLiteral("Processing:"));
    applyWindowLook(this);
    setGeometry(twips(3480, 3825, 2655, 1320));

    QFrame *outer = raisedPanel(QStringLiteral("Panel3D1"), this, twips(0, 0, 2655, 1335));
    // Each place is relative to the parent, so the button's left edge lies 240 + 120 = 360 twips
    // inside the window.
    QFrame *inner = raisedPanel(QStringLiteral("Panel3D2"), outer, twips(240, 240, 2175, 855));
    m_abortButton = new CommandButton(QStringLiteral("Abort Process"), inner);
    m_abortButton->setObjectName(QStringLiteral("AbortButton"));
    m_abortButton->setGeometry(twips(120, 120, 1935, 615));
    connect(m_abortButton, &QPushButton::clicked, this, &requestAbort);
}

// A call of close() from code arrives here too and sets the flag; hiding the window does not.
void AbortRequest::closeEvent(QCloseEvent *event)
{
    // Closing the window is taken as a request to stop, never as a silent end of the window.
    requestAbort();
    event->accept();
}

} // namespace orvell::ui
