/*
 * Draws a focus mark over a list's rows. Focus changes request a repaint, and painting asks the
 * overridable showsFocusMark() whether to draw, then marks the current entry or the first row's
 * place.
 */
#include "focusmarkedlist.h"

#include <QPainter>

#include "ui/dialogs/windowlook.h"

namespace orvell::ui {

FocusMarkedList::FocusMarkedList(QWidget *parent)
    : QListWidget(parent)
{}

bool FocusMarkedList::showsFocusMark() const
{
    return hasFocus();
}

void FocusMarkedList::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, or they would cover the mark.
    QListWidget::paintEvent(event);
    if (!showsFocusMark())
        return;
    QPainter painter(viewport());
    drawFocusMark(painter, focusMarkRect());
}

void FocusMarkedList::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void FocusMarkedList::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

// An empty list, or one without a current entry, marks the place of its first row.
QRect FocusMarkedList::focusMarkRect() const
{
    if (currentItem())
        return visualItemRect(currentItem());
    // An empty list has no row to measure, so the font decides: a height of 16 gives 18.
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2;
    return QRect(0, 0, viewport()->width(), rowHeight);
}

} // namespace orvell::ui
