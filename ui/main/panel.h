#pragma once

#include <QWidget>

namespace orvell::ui {

/// ORVELL's main window.
class Panel : public QWidget {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);
};

} // namespace orvell::ui
