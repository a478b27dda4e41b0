#include "events.h"

#include <QCoreApplication>

namespace orvell::engine {

void letEventsThrough()
{
    QCoreApplication::processEvents();
}

} // namespace orvell::engine
