#pragma once

#include <QObject>

class QWidget;

namespace orvell::ui {

class Panel;

/// While a run is in progress, drops the user's input to the main window's controls, all but the
/// "Quit" button's, so no setting changes and no second run starts; the controls look unchanged.
/// Closing the main window meanwhile asks to quit, as "Quit" does.
class RunGuard : public QObject {
    Q_OBJECT

public:
    /// Watches every event of the application for those bound for the window.
    RunGuard(Panel &window, QWidget *quitButton);
    ~RunGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isForTheWindow(const QObject *watched) const;

    Panel &m_window;
    QWidget *m_quitButton;
};

} // namespace orvell::ui
