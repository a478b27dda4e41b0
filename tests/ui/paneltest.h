#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ui/main/panel.h"

namespace orvell::ui::test {

/// A fixture holding one freshly started main window. Its teardown closes the window and fails
/// when the test left any other top-level window open.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Panel &panel() { return *m_panel; }
    template <class T> T *control(const char *name) const { return m_panel->control<T>(name); }

    /// Shows the window and waits until it is the active window.
    void showPanel();

    std::unique_ptr<Panel> m_panel;
};

/// Fails the test when a top-level window is visible.
void expectNoWindowOpen();

} // namespace orvell::ui::test
