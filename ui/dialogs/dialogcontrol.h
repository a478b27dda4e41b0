#pragma once

#include <optional>
#include <span>

#include <QObject>
#include <QRgb>

#include "ui/dialogs/windowlook.h"

class QWidget;

namespace orvell::ui {

/// One control of a dialog as the window defines it: its name (the object name), kind, caption,
/// the frame that holds it, its place in twips, its tab index and, for some buttons, a colour.
struct DialogControl {
    enum class Kind {
        NameBox,    ///< the file name box of the file browser panel
        FolderList, ///< the panel's folder list
        FileList,   ///< the panel's file list
        DriveList,  ///< the panel's drive list
        Label,
        CommandButton, ///< push button, never a default button
        Frame,         ///< frame with a caption that holds other controls
        OptionButton,  ///< option button, one group per frame
        DropDownList,  ///< combo box without typing
    };

    const char *name;
    Kind kind;
    const char *caption;
    const char *container; ///< nullptr for the window itself
    Twips twips;
    int tabIndex = -1; ///< -1 for none
    std::optional<QRgb> colour = {};
};

/// The window itself: its name, caption, background colour and client area in twips.
struct DialogWindow {
    const char *name;
    const char *caption;
    QRgb colour;
    Twips twips;
};

/// Makes a plain control (label, button, frame, option button, drop-down list) from its row,
/// named and captioned, as a child of the container.
QWidget *makeControl(const DialogControl &row, QWidget *container);

/// Puts a control at its place, the whole window enlarged by scale.
void placeControl(QWidget *control, const DialogControl &row, double scale);

/// The row of the name in the table; nullptr when the table has none.
const DialogControl *findRow(std::span<const DialogControl> rows, const char *name);

/// The control of a window's table as the kind its code takes it for. A control the table lacks,
/// or one of another kind, is a fault of the program: it ends in every build, naming the control.
template <class Control> Control *ofKind(QObject *control, const char *name)
{
    auto *typed = qobject_cast<Control *>(control);
    if (!typed)
        qFatal("No control %s of the kind %s", name, Control::staticMetaObject.className());
    return typed;
}

} // namespace orvell::ui
