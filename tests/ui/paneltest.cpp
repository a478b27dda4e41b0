#include "paneltest.h"

#include <QApplication>
#include <QTest>

namespace orvell::ui::test {

void PanelTest::SetUp()
{
    m_panel = std::make_unique<Panel>();
}

void PanelTest::TearDown()
{
    m_panel.reset();
    expectNoWindowOpen();
}

void PanelTest::showPanel()
{
    m_panel->show();
    m_panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_panel.get()));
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
