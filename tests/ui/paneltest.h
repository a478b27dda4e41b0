#pragma once

#include <memory>
#include <vector>

#include <QTimer>

#include <gtest/gtest.h>

#include "platform/messagebox.h"
#include "support/modaldriver.h"
#include "support/tempfolder.h"
#include "ui/main/panel.h"

namespace orvell::ui::test {

/// A fixture holding one freshly started main window, started in a temporary working folder.
/// Message boxes are recorded, leaving the program is recorded in place of the real exit, and a
/// modal dialog that the test does not expect is cancelled and recorded. The teardown closes the
/// window and fails when the test left any other top-level window open.
class PanelTest : public orvell::test::TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Panel &panel() { return *m_panel; }
    template <class T> T *control(const char *name) const { return m_panel->control<T>(name); }

    /// Shows the window and waits until it is the active window.
    void showPanel();

    /// The modal dialogs the next steps open, each answered by its step in turn.
    void expectDialogs(std::vector<orvell::test::ModalDriver::Step> steps);
    /// Checks that every expected dialog has opened, and cancels unexpected ones again.
    void endDialogs();

    std::unique_ptr<Panel> m_panel;
    std::vector<platform::MessageRecord> m_boxes;
    /// The object names of the modal dialogs cancelled because no step expected them.
    QStringList m_cancelledDialogs;
    int m_exits = 0;

private:
    void cancelUnexpectedDialog();

    QString m_previousFolder;
    platform::MessageBoxHandler m_previousBoxes;
    QTimer m_unexpectedDialogs;
    std::unique_ptr<orvell::test::ModalDriver> m_dialogs;
};

/// Fails the test when a top-level window is visible.
void expectNoWindowOpen();

} // namespace orvell::ui::test
