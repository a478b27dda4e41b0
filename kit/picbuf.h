#pragma once

#include <QImage>
#include <QWidget>

#include "kit/picturetable.h"

namespace orvell::kit {

/// A picture buffer: holds one picture, paints it scaled to fit on white, and draws pictures into
/// a rectangle of it or copies a rectangle out of it.
///
/// What it shows of a picture changes only when it is told to redraw, so a run decides when the
/// preview moves on; emptied, it shows white at once.
class PicBuf : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Image READ image WRITE setImage)
    Q_PROPERTY(int Palette READ paletteHandle)
    Q_PROPERTY(int BitsPerPixel READ bitsPerPixel)
    Q_PROPERTY(int ImageWidth READ imageWidth)
    Q_PROPERTY(int ImageHeight READ imageHeight)
    Q_PROPERTY(int RegionX READ regionX WRITE setRegionX)
    Q_PROPERTY(int RegionY READ regionY WRITE setRegionY)
    Q_PROPERTY(int RegionW READ regionW WRITE setRegionW)
    Q_PROPERTY(int RegionH READ regionH WRITE setRegionH)
    Q_PROPERTY(int PasteMode READ pasteMode WRITE setPasteMode)
    Q_PROPERTY(int PasteFlag READ pasteFlag WRITE setPasteFlag)

public:
    explicit PicBuf(QWidget *parent = nullptr);
    ~PicBuf() override;

    PictureHandle image() const { return m_image.handle(); }
    /// Holds the picture in place of the one held before, which is released; 0 empties the buffer,
    /// which then shows white without waiting for a redraw.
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

    /// Shows the held picture (or white when empty) and repaints at once.
    void redraw();

    /// What the buffer shows now, scaled to fit; null when it shows nothing.
    const QImage &shownImage() const { return m_shown; }

signals:
    void redrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShownImage();

    PictureRef m_image;
    QImage m_shown;
    int m_regionX = 0;
    int m_regionY = 0;
    int m_regionW = 0;
    int m_regionH = 0;
    int m_pasteMode = 0;
    int m_pasteFlag = 0;
};

/// The picture as a QImage of the same size, for showing it.
QImage toQImage(const Picture &picture);

} // namespace orvell::kit
