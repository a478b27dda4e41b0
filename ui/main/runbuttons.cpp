/*
 * Connects the four main buttons to their work and carries a run from click to end. A source pick
 * leads straight on to the destination pick; a run is either palette creation or a batch, with the
 * log opened and closed around it. Leaving the program waits until the run's calls have returned
 * or been unwound.
 */
#include "runbuttons.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "engine/batchrun.h"
#include "engine/createpalette.h"
#include "engine/openlog.h"
#include "platform/messagebox.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "ui/main/panel.h"
#include "ui/main/pickers.h"
#include "ui/main/sourcelist.h"

namespace orvell::ui {

RunButtons::RunButtons(Panel &panel, SourceList &sources)
    : QObject(&panel)
    , m_panel(panel)
    , m_sources(sources)
{
    // With this as the context object, the connections end when the buttons' handler, a child of
    // the panel, is destroyed.
    connect(panel.control<QPushButton>("PickSourceButton"), &QPushButton::clicked, this,
            &RunButtons::pickSourceFiles);
    connect(panel.control<QPushButton>("PickDestButton"), &QPushButton::clicked, this,
            [&panel] { PickDestination(&panel, panel.control<QLineEdit>("DestPathBox")); });
    connect(panel.control<QPushButton>("GoButtton"), &QPushButton::clicked, this,
            &RunButtons::beginRendering);
    connect(panel.control<QPushButton>("StopButton"), &QPushButton::clicked, this,
            [&panel] { panel.requestQuit(); });
}

void RunButtons::pickSourceFiles()
{
    // Cleared along with SourceFiles, which PickSourceFiles() empties, so a cancelled pick leaves
    // no old names listed.
    m_panel.control<QListWidget>("List1")->clear();
    if (!PickSourceFiles(&m_panel)) {
        platform::showMessageBox(QStringLiteral("File Load Canceled."));
        return;
    }
    m_sources.showChosenSources();
    PickDestination(&m_panel, m_panel.control<QLineEdit>("DestPathBox"));
}

// A quit asked for during the run unwinds it from its next opening to events; the program then
// leaves from here, where no run step is left to run.
void RunButtons::beginRendering()
{
    engine::RunContext &run = m_panel.run();
    // A run lets events through while it works, so a click could arrive here again before the
    // first call has returned.
    if (run.control.running())
        return;
    try {
        runFramedByLog();
    } catch (const engine::QuitRequested &) {
        m_panel.exitProgram();
        return;
    }
    // A quit asked for after the run's last opening to events throws nothing, so the flag is
    // checked as well.
    if (run.control.quitRequested())
        m_panel.exitProgram();
}

void RunButtons::runFramedByLog()
{
    const settings::BatchSettings &s = settings::batchSettings();
    engine::RunContext &run = m_panel.run();
    if (s.KeepLog)
        engine::OpenLog(run);
    // Only this mode has its own routine; all other values of RenderMode go to BatchRun().
    if (s.RenderMode == settings::kRenderCreatePalette)
        engine::CreatePalette(run);
    else
        engine::BatchRun(run);
    if (s.KeepLog)
        engine::CloseLog(run);
}

} // namespace orvell::ui
