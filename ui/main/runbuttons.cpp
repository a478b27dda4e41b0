#include "runbuttons.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "engine/batchrun.h"
#include "engine/createpalette.h"
#include "engine/openlog.h"
#include "engine/pickers.h"
#include "engine/runcontrol.h"
#include "platform/filenames.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "ui/main/panelform.h"

namespace orvell::ui {

RunButtons::RunButtons(PanelForm &form)
    : QObject(&form)
    , m_form(form)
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
    settings::BatchSettings &s = settings::batchSettings();
    auto *list = m_form.control<QListWidget>("List1");
    list->clear();
    if (!engine::PickSourceFiles()) {
        platform::showMessageBox(QStringLiteral("File Load Canceled."));
        return;
    }
    for (const QString &entry : std::as_const(s.SourceFiles)) {
        const platform::SplitPath parts = platform::splitAtLastSeparator(entry);
        if (!parts.folder.isEmpty())
            s.SourcePath = parts.folder;
        list->addItem(platform::shownText(parts.name));
    }
    s.FileCount = std::int32_t(s.SourceFiles.size());
    m_form.control<QLabel>("PicNumber")
        ->setText(QLatin1Char('(') + QString::number(s.FileCount) + QLatin1Char(')'));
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
