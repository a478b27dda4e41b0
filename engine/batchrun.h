#pragma once

namespace orvell::engine {

struct RunContext;

/// The batch run: loads every picked picture into PictureFrame, applies the colour process,
/// stores it and reports every step, until the list ends or the user aborts.
void BatchRun(RunContext &run);

} // namespace orvell::engine
