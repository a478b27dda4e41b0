/*
 * Builds the widget for one row of a layout table. createControl passes the row to create, whose
 * switch picks a helper by the row's kind, and then names the result. The helpers set look,
 * behaviour and starting state but no position. Each widget gets the container as its parent,
 * which therefore deletes it.
 */
#include "controlfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "kit/picbuf.h"
#include "ui/dialogs/focusmarkedlist.h"
#include "ui/dialogs/windowlook.h"
#include "ui/main/bevelradiobutton.h"
#include "ui/main/focusscrollbar.h"
#include "ui/main/panellayout.h"

namespace orvell::ui {

namespace {

// A null caption gives an empty string, so rows without one need no check of their own.
QString text(const char *caption)
{
    return QString::fromUtf8(caption);
}

QFrame *panel(QFrame::Shadow shadow, QWidget *container)
{
    auto *frame = new QFrame(container);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setAutoFillBackground(true);
    return frame;
}

QFrame *whitePanel(QWidget *container)
{
    QFrame *frame = panel(QFrame::Sunken, container);
    QPalette palette = frame->palette();
    // The panel fills its ground with the Window role, so this is the role to whiten. Children
    // without a palette of their own inherit it, and a label inside therefore fills with white
    // too.
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);
    return frame;
}

QFrame *line(QWidget *container)
{
    auto *frame = new QFrame(container);
    frame->setFrameStyle(QFrame::HLine | QFrame::Plain);
    frame->setLineWidth(1);
    return frame;
}

// Enter clicks a button only while it has the focus: there is no default and no cancel button.
QPushButton *commandButton(const ControlRow &row, QWidget *container)
{
    auto *button = new QPushButton(text(row.caption), container);
    // A push button answers Enter only if it is the default or an auto-default button.
    // Auto-default lets the focused button react while setDefault(false) keeps it from starting as
    // the window's default.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

QCheckBox *checkBox(const ControlRow &row, QWidget *container)
{
    auto *box = new QCheckBox(text(row.caption), container);
    box->setAutoFillBackground(true);
    // The state is set before the caller gets the widget, so no handler that the caller connects
    // hears this first change.
    box->setChecked(row.checked);
    return box;
}

BevelRadioButton *optionButton(const ControlRow &row, QWidget *container)
{
    auto *button = new BevelRadioButton(text(row.caption), container);
    // Option buttons with the same parent exclude one another, so if several rows of one container
    // are marked checked, the last one created stays selected.
    button->setChecked(row.checked);
    return button;
}

QLabel *label(const ControlRow &row, Qt::Alignment alignment, QWidget *container)
{
    auto *label = new QLabel(text(row.caption), container);
    // Top is added because a label otherwise centres its text vertically.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setAutoFillBackground(true);
    return label;
}

// Display only: the user can neither focus nor edit it, yet it reads as plainly as a label.
QLineEdit *displayLine(const ControlRow &row, QWidget *container)
{
    auto *edit = new QLineEdit(text(row.caption), container);
    edit->setFrame(false);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setEnabled(false);
    QPalette palette = edit->palette();
    // A disabled field would normally be drawn in the palette's disabled text colour; copying the
    // active colour over it keeps the text readable.
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
    // A text longer than the line shows its start, where "ERROR: " and the like stand.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setCursorPosition(0); });
    return edit;
}

QListWidget *listBox(QWidget *container)
{
    auto *list = new FocusMarkedList(container);
    // Entries stay in the order in which they are inserted, so a row number keeps matching that
    // order.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// White like a text box, also where the style would draw a button face.
QComboBox *comboBox(bool editable, QWidget *container)
{
    auto *combo = new QComboBox(container);
    setWhiteGround(combo);
    // This comes before the completer is removed, because turning editing on creates the line edit
    // together with a default completer. Before that there is no line edit for setCompleter to act
    // on.
    combo->setEditable(editable);
    if (editable) {
        // Typed text neither completes from the list nor joins it.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    return combo;
}

QComboBox *editableComboBox(const ControlRow &row, QWidget *container)
{
    QComboBox *combo = comboBox(true, container);
    // The caption goes into the edit field only and adds no entry to the list. It needs the
    // editable form of the box, since setEditText has no effect without a line edit.
    combo->setEditText(text(row.caption));
    return combo;
}

QWidget *create(const ControlRow &row, QWidget *container)
{
    switch (row.kind) {
    case ControlKind::RaisedPanel: return panel(QFrame::Raised, container);
    case ControlKind::SunkenPanel: return panel(QFrame::Sunken, container);
    case ControlKind::WhitePanel: return whitePanel(container);
    case ControlKind::Frame: return new QGroupBox(text(row.caption), container);
    case ControlKind::OptionButton: return optionButton(row, container);
    case ControlKind::CommandButton: return commandButton(row, container);
    case ControlKind::CheckBox: return checkBox(row, container);
    case ControlKind::Label: return label(row, Qt::AlignLeft, container);
    case ControlKind::RightLabel: return label(row, Qt::AlignRight, container);
    case ControlKind::TextBox: return new QLineEdit(text(row.caption), container);
    case ControlKind::DisplayLine: return displayLine(row, container);
    case ControlKind::ListBox: return listBox(container);
    case ControlKind::DropDownList: return comboBox(false, container);
    case ControlKind::ComboBox: return editableComboBox(row, container);
    case ControlKind::ScrollBar: return new FocusScrollBar(container);
    case ControlKind::Line: return line(container);
    case ControlKind::PictureBuffer: return new kit::PicBuf(container);
    }
    // Reached only by a kind without a case above; the plain widget gives createControl an object
    // to name in that case too.
    return new QWidget(container);
}

} // namespace

QWidget *createControl(const ControlRow &row, QWidget *container)
{
    QWidget *control = create(row, container);
    // The object name comes from the row's name and not its caption, so a caption can be reworded
    // without changing how the control is identified.
    control->setObjectName(text(row.name));
    return control;
}

} // namespace orvell::ui
