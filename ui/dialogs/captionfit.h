#pragma once

#include <functional>

#include <QStringList>

class QGroupBox;
class QRect;
class QWidget;

namespace orvell::ui {

/// The width inside a control that its caption or text may take, as the control's style lays it
/// out at its present size inside a border of `inset` pixels that the control draws itself, less
/// any part that a sibling drawn over it hides.
int captionRoom(const QWidget *control, int inset = 0);

/// The width the widest of the texts needs in the control's font; a frame's caption is measured
/// as its style draws it.
int captionNeed(const QWidget *control, const QStringList &texts);

/// How much larger the control must be, over its present size, for the widest of the texts and
/// the font's height to fit it; 1 when they fit.
double captionEnlargement(const QWidget *control, const QStringList &texts, int inset = 0);

/// Where the frame's style draws its caption, in the frame's coordinates.
QRect frameCaptionRect(const QGroupBox *frame);

/// The caption of a button, label or frame; empty for any other control.
QString captionOf(const QWidget *control);

/// Places a window's controls at the smallest scale from 1 up at which enlargement() finds every
/// caption fitting, and returns that scale. A window is scaled as a whole, never control by control.
double fitToCaptions(const std::function<void(double scale)> &place,
                     const std::function<double()> &enlargement);

} // namespace orvell::ui
