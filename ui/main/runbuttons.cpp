#include "runbuttons.h"

#include <QListWidget>
#include <QPushButton>

#include "engine/batchrun.h"
#include "engine/createpalette.h"
#include "engine/openlog.h"
#include "engine/pickers.h"
#include "engine/runcontrol.h"
#include "platform/messagebox.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "ui/main/panelform.h"
#include "ui/main/sourcelist.h"

namespace orvell::ui {

RunButtons::RunButtons(PanelForm &form, SourceList &sources)
    : QObject(&form)
    , m_form(form)
    , m_sources(sources)
{
    connect(form.control<QPushButton>("PickSourceButton"), &QPushButton::clicked, this,
            &RunButtons::pickSourceFiles);
    connect(form.control<QPushButton>("PickDestButton"), &QPushButton::clicked, this,
            [] { engine::PickDestination(); });
    connect(form.control<QPushButton>("GoButtton"), &QPushButton::clicked, this, &RunButtons::beginRendering);
    connect(form.control<QPushButton>("StopButton"), &QPushButton::clicked, this,
            [] { engine::requestQuit(); });
}

void RunButtons::pickSourceFiles()
{
    m_form.control<QListWidget>("List1")->clear();
    if (!engine::PickSourceFiles()) {
        platform::showMessageBox(QStringLiteral("File Load Canceled."));
        return;
    }
    m_sources.showChosenSources();
    engine::PickDestination();
}

// A quit asked for during the run unwinds it from its next opening to events; the program then
// leaves from here, where no run step is left to run.
void RunButtons::beginRendering()
{
    if (engine::runInProgress())
        return;
    try {
        runFramedByLog();
    } catch (const engine::QuitRequested &) {
        engine::exitProgram();
        return;
    }
    if (engine::quitRequested())
        engine::exitProgram();
}

void RunButtons::runFramedByLog()
{
    const settings::BatchSettings &s = settings::batchSettings();
    if (s.KeepLog)
        engine::OpenLog();
    if (s.RenderMode == settings::kRenderCreatePalette)
        engine::CreatePalette();
    else
        engine::BatchRun();
    if (s.KeepLog)
        engine::CloseLog();
}

} // namespace orvell::ui
