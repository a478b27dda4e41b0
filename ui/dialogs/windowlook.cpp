#include "windowlook.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include "platform/dialogfont.h"

namespace orvell::ui {

namespace {

constexpr double kTwipsPerPixel = 15.0;

int toPixel(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

// The room a control needs for its caption, on top of the caption's own width and height.
QSize captionChrome(const QWidget *control)
{
    const QStyle *style = control->style();
    if (qobject_cast<const QPushButton *>(control)) {
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
        return {2 * (frame + margin), 2 * frame};
    }
    if (qobject_cast<const QRadioButton *>(control)) {
        return {style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control),
                0};
    }
    if (qobject_cast<const QCheckBox *>(control)) {
        return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control),
                0};
    }
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return {2 * (label->margin() + label->frameWidth()), 2 * (label->margin() + label->frameWidth())};
    // A frame's caption sits in its top edge, clear of the corners.
    return {4 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control), 0};
}

QString captionOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title();
    return {};
}

double fitScale(const QWidget *control)
{
    const QString caption = captionOf(control);
    if (caption.isEmpty() || control->width() <= 0 || control->height() <= 0)
        return 1.0;
    const QFontMetrics metrics = control->fontMetrics();
    const QSize chrome = captionChrome(control);
    const double across = double(metrics.horizontalAdvance(caption) + chrome.width()) / control->width();
    // A frame's caption overlaps its top edge, so only its width counts.
    const double down = qobject_cast<const QGroupBox *>(control)
                            ? 1.0
                            : double(metrics.height() + chrome.height()) / control->height();
    return std::max({1.0, across, down});
}

} // namespace

QRect twipsToPixels(const Twips &twips, double scale)
{
    const int left = toPixel(twips.left, scale);
    const int top = toPixel(twips.top, scale);
    const int right = toPixel(twips.left + twips.width, scale);
    const int bottom = toPixel(twips.top + twips.height, scale);
    return QRect(left, top, right - left, bottom - top);
}

QSize twipsToPixelSize(const Twips &twips, double scale)
{
    return QSize(toPixel(twips.width, scale), toPixel(twips.height, scale));
}

QFont windowFont()
{
    return platform::dialogFont();
}

void setBackgroundColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setButtonColour(QWidget *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
}

void setWhiteGround(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    field->setPalette(palette);
}

double captionFitScale(const QWidget *window)
{
    double scale = 1.0;
    for (const QWidget *control : window->findChildren<QWidget *>())
        scale = std::max(scale, fitScale(control));
    return scale;
}

} // namespace orvell::ui
