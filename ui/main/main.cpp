#include <QApplication>

#include "platform/filenames.h"
#include "ui/dialogs/windowlook.h"
#include "ui/main/panel.h"

// The program's arguments are pictures to start with in the source list, as the desktop entry's
// %F gives them; it runs until its last window has closed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    orvell::ui::applyApplicationLook();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvell.Orvell"));
    orvell::ui::Panel panel;
    // Taken as the bytes the system gave (after Qt's own options), as names need not be UTF-8.
    QStringList pictures;
    for (int i = 1; i < argc; ++i)
        pictures.append(orvell::platform::nameFromBytes(argv[i]));
    panel.takeSourcePictures(pictures);
    panel.show();
    return QApplication::exec();
}
