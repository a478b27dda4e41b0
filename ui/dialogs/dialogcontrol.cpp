/*
 * Turns the rows of a dialog's table into widgets and puts them in their places. Making and
 * placing are separate steps, so a window can place the same controls again at another scale while
 * its captions are being fitted.
 */
#include "dialogcontrol.h"

#include <cstring>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "ui/dialogs/commandbutton.h"

namespace orvell::ui {

namespace {

QWidget *makeWidget(const DialogControl &row, QWidget *container)
{
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case DialogControl::Kind::Label: return new QLabel(caption, container);
    case DialogControl::Kind::CommandButton: return new CommandButton(caption, container);
    case DialogControl::Kind::Frame: return new QGroupBox(caption, container);
    case DialogControl::Kind::OptionButton: return new QRadioButton(caption, container);
    case DialogControl::Kind::DropDownList: {
        // The row's caption is not used for this kind, and the list starts without items.
        auto *list = new QComboBox(container);
        list->setEditable(false);
        return list;
    }
    // Naming these kinds in place of a default lets a compiler warn when a new kind is forgotten.
    case DialogControl::Kind::NameBox:
    case DialogControl::Kind::FolderList:
    case DialogControl::Kind::FileList:
    case DialogControl::Kind::DriveList: break;
    }
    qFatal("The file browser panel makes its own control %s", row.name);
}

} // namespace

QWidget *makeControl(const DialogControl &row, QWidget *container)
{
    QWidget *control = makeWidget(row, container);
    control->setObjectName(QString::fromUtf8(row.name));
    if (row.colour)
        setButtonColour(control, QColor::fromRgb(*row.colour));
    return control;
}

void placeControl(QWidget *control, const DialogControl &row, double scale)
{
    // Worked out from the row each time, not from the present geometry, so rounding does not build
    // up over repeated placing.
    control->setGeometry(twipsToPixels(row.twips, scale));
}

const DialogControl *findRow(std::span<const DialogControl> rows, const char *name)
{
    for (const DialogControl &row : rows) {
        if (std::strcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace orvell::ui
