#pragma once

#include "engine/picturesahead.h"

namespace orvell::engine {

struct RunContext;

/// Applies the chosen colour process (grey, to the loaded palette, to a colour count) to the
/// picture of PictureFrame, taking the result made ahead when it was made for the same choices.
/// Kit errors are raised to the run.
void ProcessColors(RunContext &run, RenderedAhead ahead = {});

/// What the colour process makes of the pictures with the choices as they stand, the colour count
/// as CheckColorCount takes it, for work ahead of their turn.
ColourRecipe recipeOfChoices(RunContext &run);

/// Widens the picture of PictureFrame to 24 bits when it has fewer, and shows it.
void ConvertToTrueColor(RunContext &run);

/// Sets ColorCount from the colour-count box: 2..256, 32768 for "32k", 16777216 for "16M".
void CheckColorCount(RunContext &run);

} // namespace orvell::engine
