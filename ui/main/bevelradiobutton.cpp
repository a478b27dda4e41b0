#include "bevelradiobutton.h"

#include <QButtonGroup>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace orvell::ui {

BevelRadioButton::BevelRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    setAutoFillBackground(true);
    connect(this, &QAbstractButton::toggled, this, &BevelRadioButton::updateTabStops);
    updateTabStops();
}

void BevelRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth);
    painter.drawControl(QStyle::CE_RadioButton, option);
    qDrawShadePanel(&painter, rect(), palette(), isChecked(), kBevelWidth);
}

// Qt makes the focused button of a group its Tab stop; the selected one is meant.
void BevelRadioButton::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    updateTabStops();
}

// The whole bevelled face answers a click, as on a 3-D button.
bool BevelRadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void BevelRadioButton::updateTabStops()
{
    const auto tabStop = [](QAbstractButton *button) {
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    if (!group()) {
        tabStop(this);
        return;
    }
    for (QAbstractButton *button : group()->buttons())
        tabStop(button);
}

} // namespace orvell::ui
