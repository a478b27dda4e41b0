#include <QApplication>

#include "ui/main/panel.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvell::ui::Panel panel;
    panel.show();
    return app.exec();
}
