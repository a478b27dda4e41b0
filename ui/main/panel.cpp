#include "panel.h"

namespace orvell::ui {

Panel::Panel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel"));
    setWindowTitle(QStringLiteral("ORVELL * The Hueloom"));
    resize(472, 401);
}

} // namespace orvell::ui
