/*
 * Shows a buffer's picture scaled to fit a widget. redraw remembers the buffer and has
 * updateShownImage scale its picture into m_shown; paintEvent draws m_shown alone and does not
 * read the buffer. A resize goes back to the remembered buffer and scales its picture afresh.
 */
#include "picbuf.h"

#include <QPainter>

#include "kit/scale.h"

namespace orvell::kit {

namespace {

// A 400x200 picture in a 100x100 area becomes 100x50 at (0, 25).
QRect fittedRect(QSize picture, QSize area)
{
    const QSize size = picture.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

// A QImage over the picture's own pixels, valid while the picture is unchanged.
QImage wrapAsQImage(const Picture &picture)
{
    if (picture.hasPalette()) {
        QImage image(picture.pixels.data(), picture.width, picture.height, qsizetype(picture.rowBytes()),
                     QImage::Format_Indexed8);
        QList<QRgb> colours;
        colours.reserve(256);
        for (const Rgb &c : picture.palette)
            colours.append(qRgb(c.r, c.g, c.b));
        // Padding to 256 gives every possible index byte a colour, even one past the palette's
        // end.
        while (colours.size() < 256)
            colours.append(qRgb(0, 0, 0));
        image.setColorTable(colours);
        return image;
    }
    return QImage(picture.pixels.data(), picture.width, picture.height, qsizetype(picture.rowBytes()),
                  QImage::Format_RGB888);
}

} // namespace

QImage toQImage(const Picture &picture)
{
    // The wrapper only borrows the pixels, so the copy is what lets the result outlive the
    // picture.
    return wrapAsQImage(picture).copy();
}

PicBuf::PicBuf(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PicBuf::~PicBuf() = default;

void PicBuf::redraw(const PictureBuffer &buffer)
{
    m_buffer = &buffer;
    updateShownImage();
    repaint();
    emit redrawn();
}

void PicBuf::showEmptied(const PictureBuffer &buffer)
{
    if (&buffer != m_buffer || m_shown.isNull())
        return;
    m_shown = QImage();
    update();
}

void PicBuf::updateShownImage()
{
    if (!m_buffer || m_buffer->image() == 0 || width() <= 0 || height() <= 0) {
        m_shown = QImage();
        return;
    }
    // The kit's own area-averaging scaler: Qt's would share a large picture out on Qt's pool of
    // threads, whose ends a leak check at exit can catch half done.
    const Picture &picture = pictureOf(m_buffer->image());
    const QRect fit = fittedRect(QSize(picture.width, picture.height), size());
    // Whole-number scaling can lose a side: 1000x1 fitted into 100x100 gives 100x0.
    if (fit.isEmpty()) {
        m_shown = QImage();
        return;
    }
    Picture shown = makeTrueColour(fit.width(), fit.height(), {});
    stretchInto(picture, shown, Rect{0, 0, fit.width(), fit.height()});
    m_shown = toQImage(shown);
}

void PicBuf::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(m_shown.size(), size()), m_shown);
}

void PicBuf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After showEmptied m_shown is null and is left so, which keeps a resize from bringing a
    // picture back before the next redraw.
    if (!m_shown.isNull() && m_buffer && m_buffer->image() != 0)
        updateShownImage();
}

} // namespace orvell::kit
