#pragma once

#include <QLineEdit>

namespace orvell::ui {

/// The name box of the file browser panel: a line edit that selects its whole text when it
/// gains the focus and hands Enter to the panel instead of to the dialog.
class NameBox : public QLineEdit {
    Q_OBJECT

public:
    explicit NameBox(QWidget *parent = nullptr);

signals:
    /// Enter was pressed; the keystroke is consumed.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace orvell::ui
