#pragma once

#include <functional>
#include <vector>

#include <QStringList>

#include "engine/runcontext.h"
#include "platform/messagerecord.h"
#include "support/tempfolder.h"
#include "testfrontend.h"

namespace orvell::test {

/// A run context shown through a test front end, with the settings at their start-up values,
/// message boxes recorded and a temporary folder for pictures and logs.
class EngineTest : public TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Copies a test picture into the temporary folder under a name of our choosing.
    QString addPicture(const QString &testPicture, const QString &name);
    /// Lists the pictures as a pick would: SourceFiles, the source list and FileCount.
    void pick(const QStringList &paths);
    /// Opens the session log in the temporary folder; its lines are read by logLines().
    void keepLog();
    /// The lines of the session log, without their CR LF.
    QStringList logLines() const;
    /// Picks the entry of the output format list.
    void chooseFormat(const QString &entry);
    /// Picks the entry of the colour-count list, or types the text over it.
    void chooseColours(const QString &entry);
    /// Runs the action at the run's nth opening to events (1 = after the first picture has
    /// loaded, 2 = after its colour step, 3 = after the second picture has loaded ...).
    void atOpening(int n, std::function<void()> action);
    /// Calls the action once, when the status line first shows the text.
    void whenShown(const QString &text, const std::function<void()> &action);

    TestFrontEnd m_frontEnd;
    engine::RunContext m_run{m_frontEnd};
    std::vector<platform::MessageRecord> m_boxes;
    /// Called for each box as it is shown, after it is recorded.
    std::function<void(const platform::MessageRecord &)> m_onBox;

private:
    QString m_logPath;
};

} // namespace orvell::test
