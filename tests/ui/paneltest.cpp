/*
 * Gives each test its own panel in a temporary current folder, with message boxes recorded instead
 * of shown. A timer rejects modal dialogs that no test announced; expectDialogs stops it while a
 * driver answers them, and endDialogs starts it again.
 */
#include "paneltest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>

namespace orvell::ui::test {

namespace {

constexpr int kLookEveryMs = 5;

} // namespace

void PanelTest::SetUp()
{
    TempFolderTest::SetUp();
    m_previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    m_previousBoxes =
        platform::setMessageBoxHandler([this](const platform::MessageRecord &r) { m_boxes.push_back(r); });
    m_unexpectedDialogs.setInterval(kLookEveryMs);
    QObject::connect(&m_unexpectedDialogs, &QTimer::timeout, [this] { cancelUnexpectedDialog(); });
    m_unexpectedDialogs.start();
    // The panel comes last, so boxes and dialogs raised during its construction are already
    // caught.
    m_panel = std::make_unique<Panel>();
    m_panel->setExitFunction([this] { ++m_exits; });
}

void PanelTest::TearDown()
{
    endDialogs();
    // Must follow endDialogs, which starts this timer again.
    m_unexpectedDialogs.stop();
    // The panel goes before the old box handler returns and before the search for open windows,
    // which would otherwise find it.
    m_panel.reset();
    platform::setMessageBoxHandler(m_previousBoxes);
    QDir::setCurrent(m_previousFolder);
    expectNoWindowOpen();
}

void PanelTest::showPanel()
{
    m_panel->show();
    m_panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_panel.get()));
}

void PanelTest::expectDialogs(std::vector<orvell::test::ModalDriver::Step> steps)
{
    m_unexpectedDialogs.stop();
    m_dialogs = std::make_unique<orvell::test::ModalDriver>(std::move(steps));
}

void PanelTest::endDialogs()
{
    m_dialogs.reset();
    m_unexpectedDialogs.start();
}

void PanelTest::cancelUnexpectedDialog()
{
    // A modal dialog blocks the test, but its own event loop still runs the timer.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        m_cancelledDialogs << dialog->objectName();
        dialog->reject();
    }
}

void expectNoWindowOpen()
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            ADD_FAILURE() << "a window is left open: " << window->objectName().toStdString() << " \""
                          << window->windowTitle().toStdString() << '"';
    }
}

} // namespace orvell::ui::test
