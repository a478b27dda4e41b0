#pragma once

#include "engine/picturesahead.h"
#include "engine/runcontrol.h"
#include "engine/sessionlog.h"
#include "engine/sourceguard.h"
#include "kit/dither.h"
#include "kit/picturebuffer.h"

namespace orvell::engine {

class RunFrontEnd;

/// What a run keeps while it runs, owned by whoever starts runs (the main window, the batch
/// command, a test) and handed to every step; nothing of it lives anywhere else.
struct RunContext {
    explicit RunContext(RunFrontEnd &shownBy)
        : frontEnd(shownBy)
    {}
    RunContext(const RunContext &) = delete;
    RunContext &operator=(const RunContext &) = delete;

    RunFrontEnd &frontEnd;
    kit::PictureBuffer picture; ///< PictureFrame: the picture being rendered
    kit::PictureBuffer scratch; ///< ScratchFrame: the loaded palette, or the palette run's canvas
    kit::PaletteSearch paletteSearch;
    TakenAhead takenAhead; ///< what PictureFrame took from the work ahead for this picture
    SessionLog log;
    SourceGuard sources;
    RunControl control;
};

} // namespace orvell::engine
