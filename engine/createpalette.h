#pragma once

namespace orvell::engine {

/// The palette run: tiles up to 100 picked pictures on an 800 x 600 canvas, reduces the canvas
/// to PaletteColors colours and stores its 4 x 4 corner, which carries the palette, as the
/// palette file.
void CreatePalette();

} // namespace orvell::engine
