#include <QApplication>

#include "ui/dialogs/windowlook.h"
#include "ui/main/panel.h"

// The program takes no arguments of its own; it runs until its last window has closed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    orvell::ui::applyApplicationLook();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvell.Orvell"));
    orvell::ui::Panel panel;
    panel.show();
    return QApplication::exec();
}
