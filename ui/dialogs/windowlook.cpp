/*
 * Holds the measures, font and colours that give the windows one look. Layouts in twips become
 * pixels here, enlarged by a scale that captionFitScale can supply. The palette functions either
 * build a whole palette for a window or the application, or change a few roles in a copy of one
 * widget's palette.
 */
#include "windowlook.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "ui/dialogs/captionfit.h"

namespace orvell::ui {

namespace {

// About the height of the classic 8-point dialog font on a 96 dpi screen.
constexpr int kFontPixelSize = 11;

int toPixel(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

} // namespace

// At scale 1.5, two controls at 0 and 15 twips, each 15 wide, span pixels 0 to 2 and 2 to 3. They
// meet without a gap, though their widths come out as 2 and 1.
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
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixelSize);
    return font;
}

QPalette windowPalette(const QColor &windowColour)
{
    QPalette palette;
    // setColor without a colour group covers the active, inactive and disabled groups alike, so
    // disabled text is black as well.
    palette.setColor(QPalette::Window, windowColour);
    palette.setColor(QPalette::Button, kLightGrey);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

void applyApplicationLook()
{
    QApplication::setFont(windowFont());
    QApplication::setPalette(windowPalette());
}

void applyWindowLook(QWidget *window, const QColor &windowColour)
{
    window->setFont(windowFont());
    window->setPalette(windowPalette(windowColour));
    // Without this, a widget inside another one would show its parent's ground instead of its own
    // colour.
    window->setAutoFillBackground(true);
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

void drawFocusMark(QPainter &painter, const QRect &rect)
{
    painter.save();
    QPen dots(Qt::black, 1, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    painter.setPen(dots);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // An outline one pixel wide reaches one pixel past the rectangle's width and height, so a
    // 10-pixel width is drawn as 9 to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

double captionFitScale(const QWidget *window)
{
    // Starting at 1 means the window can grow but never shrink. The search below goes through all
    // levels of children, so controls inside frames count too, and the neediest caption decides.
    double scale = 1.0;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (const QString caption = captionOf(control); !caption.isEmpty())
            scale = std::max(scale, captionEnlargement(control, {caption}));
    }
    return scale;
}

} // namespace orvell::ui
