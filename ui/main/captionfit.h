#pragma once

#include <QStringList>

class QWidget;

namespace orvell::ui {

/// The width inside a control that its caption or text may take, as the control's style lays it
/// out at its present size, less any part that a sibling drawn over it hides.
int captionRoom(const QWidget *control);

/// The width the widest of the texts needs in the control's font; a frame's caption is measured
/// as its style draws it.
int captionNeed(const QWidget *control, const QStringList &texts);

} // namespace orvell::ui
