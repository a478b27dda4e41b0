#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvell::ui {

/// A position and size in twips (1/1440 inch), relative to the containing control.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// Twips to pixels at 15 twips a pixel, the whole window enlarged by scale. Edges are rounded,
/// not sizes, so controls that touch in twips touch in pixels.
QRect twipsToPixels(const Twips &twips, double scale = 1.0);

/// The size part alone, for a window's client area.
QSize twipsToPixelSize(const Twips &twips, double scale = 1.0);

/// The font of every window: DejaVu Sans at a fixed pixel size.
QFont windowFont();

/// Gives a window or a control a background colour of its own.
void setBackgroundColour(QWidget *widget, const QColor &colour);

/// Gives a button a face colour of its own.
void setButtonColour(QWidget *button, const QColor &colour);

/// Gives a text box or a list the white ground of an editable field.
void setWhiteGround(QWidget *field);

/// The factor by which the window must grow for every caption of its buttons, labels and frames
/// to fit in the window font: 1 when all fit. A window is scaled as a whole, never control by control.
double captionFitScale(const QWidget *window);

} // namespace orvell::ui
