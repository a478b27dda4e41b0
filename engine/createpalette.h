#pragma once

namespace orvell::engine {

struct RunContext;

/// The palette run: tiles up to 100 picked pictures on an 800 x 600 canvas, reduces the canvas
/// to PaletteColors colours and stores its 4 x 4 corner, which carries the palette, as the
/// palette file.
void CreatePalette(RunContext &run);

} // namespace orvell::engine
