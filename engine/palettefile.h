#pragma once

#include <QString>

namespace orvell::kit {
class PictureBuffer;
}

namespace orvell::engine {

/// Loads a palette file for "To Palette" into the buffer (ScratchFrame). Empty when it loaded;
/// else why it cannot serve, the kit's text or "Not a valid palette file!" for a picture without
/// a palette, and the buffer is then empty.
QString loadPaletteFile(kit::PictureBuffer &buffer, const QString &path);

} // namespace orvell::engine
