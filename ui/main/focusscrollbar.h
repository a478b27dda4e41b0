#pragma once

#include <QScrollBar>

namespace orvell::ui {

/// A horizontal scroll bar whose keys move the value the way its thumb moves: Right, Up and
/// Page Up raise it, Left, Down and Page Down lower it. While it has the focus its thumb carries
/// the focus mark.
class FocusScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit FocusScrollBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvell::ui
