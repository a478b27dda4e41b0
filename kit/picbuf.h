#pragma once

#include <QImage>
#include <QWidget>

#include "kit/picturebuffer.h"

namespace orvell::kit {

/// The picture control: paints the picture of a buffer scaled to fit, aspect kept, centred on white.
///
/// What it shows of a picture changes only when it is told to redraw, so a run decides when the
/// preview moves on; told that its buffer was emptied, it shows white at once.
class PicBuf : public QWidget {
    Q_OBJECT

public:
    explicit PicBuf(QWidget *parent = nullptr);
    ~PicBuf() override;

    /// Shows the buffer's picture (or white when it is empty) and repaints at once. The control
    /// keeps showing that buffer, scaled afresh when it is resized, until it is told otherwise;
    /// the buffer must outlive it or be replaced first.
    void redraw(const PictureBuffer &buffer);

    /// The buffer was emptied: when it is the one shown, the control shows white without waiting
    /// for a redraw, as the picture it showed has gone.
    void showEmptied(const PictureBuffer &buffer);

    /// What the control shows now, scaled to fit; null when it shows nothing.
    const QImage &shownImage() const { return m_shown; }

signals:
    void redrawn();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShownImage();

    const PictureBuffer *m_buffer = nullptr;
    QImage m_shown;
};

/// The picture as a QImage of the same size, for showing it.
QImage toQImage(const Picture &picture);

} // namespace orvell::kit
