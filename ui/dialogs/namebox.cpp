#include "namebox.h"

#include <QKeyEvent>

namespace orvell::ui {

NameBox::NameBox(QWidget *parent)
    : QLineEdit(parent)
{}

void NameBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted here, so the dialog never sees it: no default button, no sound.
        event->accept();
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NameBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

} // namespace orvell::ui
