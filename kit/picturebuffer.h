#pragma once

#include "kit/picturetable.h"

namespace orvell::kit {

/// A picture buffer: holds one picture, draws pictures into a rectangle of it or copies a
/// rectangle out of it. It is a plain value; a picture control shows one when told to.
class PictureBuffer {
public:
    PictureHandle image() const { return m_image.handle(); }
    /// Holds the picture in place of the one held before, which is released; 0 empties the buffer.
    void setImage(int handle);

    /// The palette handle of the held picture: the picture's own handle when it has a palette, else 0.
    PictureHandle paletteHandle() const;
    int bitsPerPixel() const;
    int imageWidth() const;
    int imageHeight() const;

    int regionX() const { return m_regionX; }
    int regionY() const { return m_regionY; }
    int regionW() const { return m_regionW; }
    int regionH() const { return m_regionH; }
    void setRegionX(int x) { m_regionX = x; }
    void setRegionY(int y) { m_regionY = y; }
    void setRegionW(int w) { m_regionW = w; }
    void setRegionH(int h) { m_regionH = h; }

    /// Draws the picture into the region rectangle of the held picture: stretched over it with
    /// PasteMode 3 and PasteFlag 1, else unscaled; clipped to the held picture.
    void setRegion(PictureHandle source);
    /// The part of the held picture inside the region rectangle, as a new picture.
    [[nodiscard]] PictureHandle region() const;

    int pasteMode() const { return m_pasteMode; }
    int pasteFlag() const { return m_pasteFlag; }
    void setPasteMode(int mode) { m_pasteMode = mode; }
    void setPasteFlag(int flag) { m_pasteFlag = flag; }

private:
    PictureRef m_image;
    int m_regionX = 0;
    int m_regionY = 0;
    int m_regionW = 0;
    int m_regionH = 0;
    int m_pasteMode = 0;
    int m_pasteFlag = 0;
};

} // namespace orvell::kit
