#include "focusscrollbar.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include "ui/dialogs/windowlook.h"

namespace orvell::ui {

namespace {

constexpr int kFocusMarkInset = 2;

} // namespace

FocusScrollBar::FocusScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt's scroll bars take Right and Page Down to lower the value once they have the focus.
    setInvertedControls(false);
}

void FocusScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    drawFocusMark(painter,
                  thumb.adjusted(kFocusMarkInset, kFocusMarkInset, -kFocusMarkInset, -kFocusMarkInset));
}

} // namespace orvell::ui
