#pragma once

#include <QWidget>

class QPushButton;

namespace orvell::ui {

/// The small window a run keeps open while it works; its one button asks the run to stop.
///
/// Opening it clears AbortRequested; a click on "Abort Process", or closing it through its frame,
/// sets it. The run tests the flag at its own points and closes the window itself.
class AbortRequest : public QWidget {
    Q_OBJECT

public:
    explicit AbortRequest(QWidget *parent = nullptr);

    QPushButton *abortButton() const { return m_abortButton; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *m_abortButton = nullptr;
};

} // namespace orvell::ui
