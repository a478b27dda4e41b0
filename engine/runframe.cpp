#include "runframe.h"

#include "engine/runcontext.h"
#include "engine/runfrontend.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

BusyPointer::BusyPointer(RunFrontEnd &frontEnd)
    : m_frontEnd(frontEnd)
{
    m_frontEnd.setBusy(true);
}

BusyPointer::~BusyPointer()
{
    m_frontEnd.setBusy(false);
}

AbortWindow::AbortWindow(RunFrontEnd &frontEnd)
    : m_frontEnd(frontEnd)
{
    // A request that came after the last run's last check is no request of this run.
    settings::batchSettings().AbortRequested = false;
    m_frontEnd.openAbortWindow();
}

AbortWindow::~AbortWindow()
{
    close();
}

void AbortWindow::repaint()
{
    if (m_open)
        m_frontEnd.repaintAbortWindow();
}

void AbortWindow::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_frontEnd.closeAbortWindow();
}

void letEventsThrough(RunContext &run)
{
    run.frontEnd.letEventsThrough();
    if (run.control.quitRequested())
        throw QuitRequested{};
}

} // namespace orvell::engine
