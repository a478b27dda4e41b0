#include "helpkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/helpfile.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "ui/main/helptopics.h"

namespace orvell::ui {

namespace {

constexpr int kGapToTheWindow = 8;

} // namespace

HelpKey::HelpKey(QWidget *window, const QString &helpFile)
    : QObject(window)
    , m_window(window)
    , m_helpFile(helpFile)
{
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || !isOfTheWindow(widget))
        return false;
    const QWidget *focused = QApplication::focusWidget();
    showHelp(focused && isOfTheWindow(focused) ? helpTopicOf(focused) : kWindowHelpTopic);
    return true;
}

// An open drop-down list is a popup window of its own, held by its control in the window; its
// keys are the control's.
bool HelpKey::isOfTheWindow(const QWidget *widget) const
{
    const QWidget *window = widget->window();
    if (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window == m_window;
}

void HelpKey::showHelp(int topic)
{
    const QString file = platform::locateHelpFile(m_helpFile);
    if (file.isEmpty()) {
        platform::showMessageBox(QStringLiteral("Cannot find the help file ") + m_helpFile +
                                 QLatin1Char('.'));
        return;
    }
    if (!m_viewer) {
        m_viewer = new platform::HelpViewer(m_window);
        // Beside the main window, so the control asked about stays in sight.
        m_viewer->move(m_window->frameGeometry().topRight() + QPoint(kGapToTheWindow, 0));
    }
    m_viewer->showTopic(file, topic);
}

} // namespace orvell::ui
