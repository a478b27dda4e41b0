#include "runframe.h"

#include <QApplication>

#include "engine/panelcontrols.h"

namespace orvell::engine {

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

AbortWindow::AbortWindow()
    : m_window(new ui::AbortRequest)
{
    m_window->show();
}

AbortWindow::~AbortWindow()
{
    close();
}

void AbortWindow::repaint()
{
    if (m_window)
        m_window->repaint();
}

void AbortWindow::close()
{
    delete m_window.data();
}

void repaintMainWindow()
{
    if (QWidget *window = panelControls().window)
        window->repaint();
}

} // namespace orvell::engine
