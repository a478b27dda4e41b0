#pragma once

namespace orvell::engine {

/// Lets the window system deliver pending events: a run's only openings to input and painting.
/// Raises QuitRequested when the user asked to quit meanwhile.
void letEventsThrough();

} // namespace orvell::engine
