/*
 * Holds the one PanelControls, made on the first call with null pointers.
 */
#include "panelcontrols.h"

namespace orvell::engine {

PanelControls &panelControls()
{
    static PanelControls controls;
    return controls;
}

} // namespace orvell::engine
