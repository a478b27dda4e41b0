#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QSize>

class QPainter;
class QWidget;

namespace orvell::ui {

/// A position and size in twips (1/1440 inch), relative to the containing control.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kTwipsPerPixel = 15;
/// The face of the main window, the abort window and every button.
inline constexpr QColor kLightGrey{192, 192, 192};

/// Twips to pixels at 15 twips a pixel, the whole window enlarged by scale. Edges are rounded,
/// not sizes, so controls that touch in twips touch in pixels.
QRect twipsToPixels(const Twips &twips, double scale = 1.0);

/// The size part alone, for a window's client area.
QSize twipsToPixelSize(const Twips &twips, double scale = 1.0);

/// The font of every window: DejaVu Sans at a fixed pixel size, so captions measure the same on
/// every machine whatever its screen resolution or desktop settings.
QFont windowFont();

/// The classic face: the window in its colour, light grey buttons with white and grey bevel
/// shades, white text boxes and lists, black text.
QPalette windowPalette(const QColor &windowColour = kLightGrey);

/// Makes the program's font and light grey face the default of every window it opens, so that
/// message boxes and the help window look like the others.
void applyApplicationLook();

/// Gives a window the program's font and face in its colour.
void applyWindowLook(QWidget *window, const QColor &windowColour = kLightGrey);

/// Gives a button a face colour of its own.
void setButtonColour(QWidget *button, const QColor &colour);

/// Gives a drop-down list the white ground of a text box, also where the style draws a button face.
void setWhiteGround(QWidget *field);

/// Marks the control that has the keyboard focus: a dotted black frame along the inside of the
/// rectangle, plain on every face colour, the green of an OK button too.
void drawFocusMark(QPainter &painter, const QRect &rect);

/// The factor by which the window must grow for every caption of its buttons, labels and frames
/// to fit in the window font: 1 when all fit.
double captionFitScale(const QWidget *window);

} // namespace orvell::ui
