/*
 * Pending events run first, so a quit request among them raises QuitRequested at once.
 */
#include "events.h"

#include <QCoreApplication>

#include "engine/runcontrol.h"

namespace orvell::engine {

void letEventsThrough()
{
    QCoreApplication::processEvents();
    if (quitRequested())
        throw QuitRequested{};
}

} // namespace orvell::engine
