/*
 * Holds the control's running flag up for a scope, exceptions included.
 */
#include "runcontrol.h"

namespace orvell::engine {

RunInProgress::RunInProgress(RunControl &control)
    : m_control(control)
{
    m_control.m_running = true;
}

RunInProgress::~RunInProgress()
{
    m_control.m_running = false;
}

} // namespace orvell::engine
