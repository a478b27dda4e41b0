#pragma once

#include <QLabel>

namespace orvell::ui {

/// A label for a path: a text too long for it loses its start to an ellipsis, so the last folder
/// and the pattern stay in sight. text() is the whole text.
class PathLabel : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget *parent = nullptr);

    /// The text as the label shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvell::ui
