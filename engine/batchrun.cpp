#include "batchrun.h"

#include <memory>

#include <QLineEdit>
#include <QListWidget>

#include "engine/errorpolicy.h"
#include "engine/events.h"
#include "engine/panelcontrols.h"
#include "engine/processcolors.h"
#include "engine/reportstatus.h"
#include "engine/runcontrol.h"
#include "engine/runframe.h"
#include "engine/saveimage.h"
#include "kit/imk.h"
#include "kit/picbuf.h"
#include "platform/datetime.h"
#include "platform/filenames.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"

namespace orvell::engine {

namespace {

kit::PicBuf &pictureFrame()
{
    return *panelControls().PictureFrame;
}

void reportPictureCount()
{
    const settings::BatchSettings &s = settings::batchSettings();
    const QString count = QString::number(s.FileCount);
    if (s.RenderMode == settings::kRenderNone) {
        report(QStringLiteral("NOP Process selected"));
        report(count + QStringLiteral(" to Store"));
    } else {
        report(count + QStringLiteral(" pictures to process."));
    }
}

// True when the user has asked to stop: reports it, closes the window and clears the request.
bool abortChecked(AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    if (!s.AbortRequested)
        return false;
    report(QStringLiteral("Process Aborted: ") + platform::nowText());
    abortWindow.close();
    s.AbortRequested = false;
    return true;
}

void loadPicture(const QString &path)
{
    // Emptied first, so a failed load never leaves an earlier picture to be saved in its name.
    pictureFrame().setPasteMode(0);
    pictureFrame().setImage(0);
    pictureFrame().setImage(kit::imkLoad(platform::systemPath(path), 0, 0));
}

void showPictureInfo()
{
    settings::BatchSettings &s = settings::batchSettings();
    s.PicWidth = pictureFrame().imageWidth();
    s.PicHeight = pictureFrame().imageHeight();
    report(s.FileName + QStringLiteral(" Loaded."));
    panelControls().PicInfo->setText(platform::shownText(s.FileName) + QStringLiteral(": ") +
                                     QString::number(s.PicWidth) + QStringLiteral(" x ") +
                                     QString::number(s.PicHeight));
}

enum class PictureEnd { Done, Aborted };

bool yieldThenCheckAbort(AbortWindow &abortWindow)
{
    letEventsThrough();
    return abortChecked(abortWindow);
}

void emptyPictureFrame()
{
    pictureFrame().setPasteMode(0);
    pictureFrame().setImage(0);
}

// One picture's steps from the blank line to emptying the buffer, under the run's error policy.
// Any failure ends the picture: one that could not be loaded or processed is never stored.
PictureEnd renderPicture(const QString &path, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const QString haltText = QStringLiteral("ERROR LOADING: ") + s.FileName;
    const auto step = [&](const std::function<void()> &work) {
        return underRunPolicy(work, panelControls().LoadErrorTrap, haltText) == StepOutcome::Continue;
    };

    const std::function<void()> loadSteps[] = {
        [] { report(QStringLiteral("\r")); },
        [&] { report(QStringLiteral("Loading ") + s.FileName); },
        [&] { loadPicture(path); },
        [&] {
            if (s.ShowImages)
                pictureFrame().redraw();
        },
        showPictureInfo,
    };
    for (const auto &work : loadSteps)
        if (!step(work))
            return PictureEnd::Done;

    if (yieldThenCheckAbort(abortWindow))
        return PictureEnd::Aborted;
    if (s.RenderMode != settings::kRenderNone && !step(ProcessColors)) {
        emptyPictureFrame();
        return PictureEnd::Done;
    }
    if (yieldThenCheckAbort(abortWindow))
        return PictureEnd::Aborted;
    if (step(SaveImage))
        emptyPictureFrame();
    return PictureEnd::Done;
}

void runPictures(AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    const QStringList sources = s.SourceFiles;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        abortWindow.repaint();
        if (abortChecked(abortWindow))
            return;
        s.SerialText = serialText(qint64(i) + s.StartNumber);
        panelControls().StatusBox->setText(QStringLiteral("Decomposing Path\\filename..."));
        const platform::SplitPath parts = platform::splitAtLastSeparator(sources[i]);
        s.FileName = parts.name;
        s.SourcePath = parts.folder;
        setPendingSources(sources.mid(i + 1));
        if (renderPicture(parts.folder + parts.name, abortWindow) == PictureEnd::Aborted)
            return;
    }
}

void finishRun(AbortWindow &abortWindow)
{
    setPendingSources({});
    forgetStoredFiles();
    if (abortWindow.isOpen()) {
        abortWindow.close();
        repaintMainWindow();
    }
    report(QStringLiteral("Processing completed: ") + platform::nowText());
    panelControls().PicInfo->clear();
    report(QStringLiteral("Ready..."));
}

} // namespace

void BatchRun()
{
    settings::BatchSettings &s = settings::batchSettings();
    const RunInProgress running;
    const BusyPointer busy;
    if (panelControls().List1->count() < 1) {
        platform::showMessageBox(QStringLiteral("No Files Selected!"), platform::MessageIcon::Exclamation,
                                 QStringLiteral("Render Halted:"));
        return;
    }
    s.FileCount = panelControls().List1->count();
    forgetStoredFiles();
    reportPictureCount();
    AbortWindow abortWindow;
    runPictures(abortWindow);
    finishRun(abortWindow);
}

} // namespace orvell::engine
