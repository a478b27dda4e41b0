/*
 * Lets a test work windows whose exec call blocks it. A timer started by the constructor keeps
 * firing inside the modal window's own event loop, and look hands each newly active modal window
 * to the next step. The free functions below are ready-made steps or parts of them, so the driver
 * must be created before the code that opens the windows.
 */
#include "modaldriver.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvell::test {

namespace {

constexpr int kLookEveryMs = 5;

} // namespace

ModalDriver::ModalDriver(std::vector<Step> steps)
    : m_steps(std::move(steps))
{
    m_timer.setInterval(kLookEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::look);
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    EXPECT_EQ(m_taken, int(m_steps.size())) << "a modal window that was expected never opened";
}

void ModalDriver::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The timer keeps ticking while a window stays open, and this keeps it from using up a second
    // step. As a QPointer, m_current turns null when its window is deleted, so a later window at
    // the same address still counts as new.
    if (!modal || modal == m_current)
        return;
    m_current = modal;
    if (m_taken == int(m_steps.size())) {
        ADD_FAILURE() << "an unexpected modal window opened: " << modal->objectName().toStdString();
        // Without this the window's event loop would wait for input that never comes, and the test
        // would hang instead of failing.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        return;
    }
    // The count rises before the step runs, so a window opened from inside the step gets the
    // following step.
    m_steps[std::size_t(m_taken++)](modal);
}

void clickButton(const QWidget *dialog, const char *name)
{
    if (auto *button = childOf<QPushButton>(dialog, name))
        button->click();
}

void clickOk(QWidget *dialog)
{
    clickButton(dialog, "Command1");
}

void clickCancel(QWidget *dialog)
{
    clickButton(dialog, "Command2");
}

ModalDriver::Step chooseFile(const QString &name)
{
    // The name is captured by value because the step runs long after chooseFile has returned.
    return [name](QWidget *dialog) {
        auto *files = childOf<QListWidget>(dialog, "File1");
        ASSERT_NE(files, nullptr);
        const auto found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        files->setCurrentItem(found[0]);
        clickOk(dialog);
    };
}

} // namespace orvell::test
