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
    if (!widget || widget->window() != m_window)
        return false;
    const QWidget *focused = QApplication::focusWidget();
    showHelp(focused && focused->window() == m_window ? helpTopicOf(focused) : kWindowHelpTopic);
    return true;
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
