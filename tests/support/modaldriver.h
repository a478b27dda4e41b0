#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvell::test {

/// Acts on the modal windows that the code under test opens itself, one step for each window in
/// the order they open. Each step gets the window once it is the active modal window and should
/// close it. Fails when a window opens with no step left, and, on destruction, when a step is
/// left unused.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalDriver(std::vector<Step> steps);
    ~ModalDriver() override;

    int stepsTaken() const { return m_taken; }

private:
    void look();

    std::vector<Step> m_steps;
    int m_taken = 0;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};

/// A control of a window by its name; fails the test when there is none.
template <class Control> Control *childOf(const QWidget *window, const char *name)
{
    auto *control = window->findChild<Control *>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << "no control " << name;
    return control;
}

/// Clicks the dialog's button of that name.
void clickButton(const QWidget *dialog, const char *name);

/// The steps of the file dialogs: OK (Command1), Cancel (Command2), and making a file of the
/// file list (File1) its current entry before OK.
void clickOk(QWidget *dialog);
void clickCancel(QWidget *dialog);
ModalDriver::Step chooseFile(const QString &name);

} // namespace orvell::test
