/*
 * Filters the application's events during a run, so that the window can repaint while its settings
 * stay put. Outside a run everything passes.
 */
#include "runguard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "ui/main/panel.h"

namespace orvell::ui {

namespace {

bool isUserInput(const QEvent *event)
{
    // Only input is listed; paint, timer and other events fall to the default and keep the window
    // drawn.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

} // namespace

RunGuard::RunGuard(Panel &window, QWidget *quitButton)
    : QObject(&window)
    , m_window(window)
    , m_quitButton(quitButton)
{
    // Installed on the application because a filter on the window would not see events sent to its
    // child controls.
    qApp->installEventFilter(this);
}

RunGuard::~RunGuard()
{
    qApp->removeEventFilter(this);
}

bool RunGuard::isForTheWindow(const QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    // A dialog is its own window even when the main window is its parent, so its input still
    // passes.
    return widget && widget->window() == &m_window;
}

bool RunGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window.run().control.running())
        return false;
    if (watched == &m_window && event->type() == QEvent::Close) {
        // Qt closes the window unless the event is ignored; returning true alone would not keep it
        // open.
        event->ignore();
        m_window.requestQuit();
        return true;
    }
    if (watched == m_quitButton || !isUserInput(event) || !isForTheWindow(watched))
        return false;
    return true;
}

} // namespace orvell::ui
