#pragma once

#include <QRadioButton>

namespace orvell::ui {

/// An option button with a 3-D bevel: raised while not selected, sunken while selected.
///
/// Only the selected button of its group is a Tab stop, so Tab enters a group at its choice.
class BevelRadioButton : public QRadioButton {
    Q_OBJECT

public:
    static constexpr int kBevelWidth = 1;

    explicit BevelRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void updateTabStops();
};

} // namespace orvell::ui
