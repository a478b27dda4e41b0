#pragma once

#include <QListWidget>

namespace orvell::ui {

/// A list that shows where the keyboard focus is: while it has the focus, its current entry, or
/// its first row when it has none, carries the focus mark.
class FocusMarkedList : public QListWidget {
    Q_OBJECT

public:
    explicit FocusMarkedList(QWidget *parent = nullptr);

protected:
    /// Whether the mark is drawn now; by default while the list has the focus.
    virtual bool showsFocusMark() const;

    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect focusMarkRect() const;
};

} // namespace orvell::ui
