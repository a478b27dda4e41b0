/*
 * Paints a label's text shortened at its start to fit. The cut is worked out afresh at each paint
 * from the current font and width, so no stored copy can go stale.
 */
#include "pathlabel.h"

#include <QPainter>
#include <QStyle>

namespace orvell::ui {

PathLabel::PathLabel(QWidget *parent)
    : QLabel(parent)
{}

QString PathLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideLeft, contentsRect().width());
}

void PathLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace orvell::ui
