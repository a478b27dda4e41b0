#pragma once

#include <QPushButton>

namespace orvell::ui {

/// A button of a dialog or the abort window: Return or keypad Enter presses it while it has the
/// focus, as Space does. It is never a default button, so Enter in any other control stays there.
/// The focus mark shows on its face whatever the face's colour.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvell::ui
