#include "picbuf.h"

#include <QPainter>

#include "kit/crop.h"
#include "kit/kiterror.h"
#include "kit/scale.h"
#include "kit/widen.h"

namespace orvell::kit {

namespace {

constexpr int kStretchMode = 3;
constexpr int kStretchFlag = 1;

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
    return wrapAsQImage(picture).copy();
}

PicBuf::PicBuf(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PicBuf::~PicBuf() = default;

void PicBuf::setImage(int handle)
{
    m_image.reset(PictureHandle(handle));
    // An emptied buffer shows nothing at once: the picture it showed has gone.
    if (handle == 0 && !m_shown.isNull()) {
        m_shown = QImage();
        update();
    }
}

PictureHandle PicBuf::paletteHandle() const
{
    return image() != 0 && m_image.picture().hasPalette() ? image() : 0;
}

int PicBuf::bitsPerPixel() const
{
    return image() != 0 ? m_image.picture().bitsPerPixel : 0;
}

int PicBuf::imageWidth() const
{
    return image() != 0 ? m_image.picture().width : 0;
}

int PicBuf::imageHeight() const
{
    return image() != 0 ? m_image.picture().height : 0;
}

void PicBuf::setRegion(PictureHandle source)
{
    const Picture &from = pictureOf(source);
    Picture &target = mutablePictureOf(image());
    if (target.hasPalette())
        target = widenToTrueColour(target);
    const Rect rect{m_regionX, m_regionY, m_regionW, m_regionH};
    if (m_pasteMode == kStretchMode && m_pasteFlag == kStretchFlag)
        stretchInto(from, target, rect);
    else
        copyInto(from, target, rect);
}

PictureHandle PicBuf::region() const
{
    return addPicture(cropPicture(pictureOf(image()), {m_regionX, m_regionY, m_regionW, m_regionH}));
}

void PicBuf::redraw()
{
    updateShownImage();
    repaint();
    emit redrawn();
}

void PicBuf::updateShownImage()
{
    if (image() == 0 || width() <= 0 || height() <= 0) {
        m_shown = QImage();
        return;
    }
    // The kit's own area-averaging scaler: Qt's would share a large picture out on Qt's pool of
    // threads, whose ends a leak check at exit can catch half done.
    const Picture &picture = m_image.picture();
    const QRect fit = fittedRect(QSize(picture.width, picture.height), size());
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
    if (!m_shown.isNull() && image() != 0)
        updateShownImage();
}

} // namespace orvell::kit
