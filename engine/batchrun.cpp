/*
 * Takes the listed pictures one after another through load, colour process and store. BatchRun
 * checks that there are pictures, opens the abort window and hands over to runPictures, which puts
 * each picture's name, folder and serial into the shared batch settings before renderPicture does
 * its steps. Work done ahead comes in through PicturesAhead by position in the list. Abort
 * requests are looked at before each picture, after its load and after its colour process;
 * finishRun follows both a complete and an aborted run.
 */
#include "batchrun.h"

#include <functional>

#include "engine/errorpolicy.h"
#include "engine/picturesahead.h"
#include "engine/picturesteps.h"
#include "engine/processcolors.h"
#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runframe.h"
#include "engine/runfrontend.h"
#include "engine/saveimage.h"
#include "platform/datetime.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"

namespace orvell::engine {

namespace {

void reportPictureCount(RunContext &run)
{
    const settings::BatchSettings &s = settings::batchSettings();
    const QString count = QString::number(s.FileCount);
    if (s.RenderMode == settings::kRenderNone) {
        report(run, QStringLiteral("NOP Process selected"));
        report(run, count + QStringLiteral(" to Store"));
    } else {
        report(run, count + QStringLiteral(" pictures to process."));
    }
}

// True when the user has asked to stop: reports it, closes the window and clears the request.
bool abortChecked(RunContext &run, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    if (!s.AbortRequested)
        return false;
    report(run, QStringLiteral("Process Aborted: ") + platform::nowText());
    abortWindow.close();
    s.AbortRequested = false;
    return true;
}

// Events go first, so that a request made while the last step was at work is seen by the check
// right after it.
bool yieldThenCheckAbort(RunContext &run, AbortWindow &abortWindow)
{
    letEventsThrough(run);
    return abortChecked(run, abortWindow);
}

// One picture's steps from the blank line to emptying the buffer, under the run's error policy.
// Any failure ends the picture: one that could not be loaded or processed is never stored.
PictureEnd renderPicture(RunContext &run, PicturesAhead &ahead, std::size_t position,
                         AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    // This text serves failures of the colour process and the store as well, since they go through
    // the same step.
    const QString haltText = QStringLiteral("ERROR LOADING: ") + s.FileName;
    const auto step = [&](const std::function<void()> &work) {
        return underRunPolicy(run, work, run.frontEnd.haltOnLoadError(), haltText) == StepOutcome::Continue;
    };

    const std::function<void()> loadSteps[] = {
        [&] { report(run, QStringLiteral("\r")); },
        [&] { report(run, QStringLiteral("Loading ") + s.FileName); },
        [&] { loadPicture(run, ahead, position); },
        [&] { redrawIfShown(run); },
        [&] {
            notePictureSize(run);
            showPictureInfo(run);
        },
    };
    for (const auto &work : loadSteps)
        if (!step(work))
            return PictureEnd::Done;

    if (yieldThenCheckAbort(run, abortWindow))
        return PictureEnd::Aborted;
    if (s.RenderMode != settings::kRenderNone &&
        !step([&] { ProcessColors(run, ahead.takeRendered(position)); })) {
        // The store that normally comes before the emptying is skipped here, so the buffer is
        // emptied on the spot.
        emptyBuffer(run, run.picture);
        return PictureEnd::Done;
    }
    if (yieldThenCheckAbort(run, abortWindow))
        return PictureEnd::Aborted;
    if (step([&] { SaveImage(run, ahead.takeEncoded(position)); }))
        emptyBuffer(run, run.picture);
    return PictureEnd::Done;
}

void runPictures(RunContext &run, AbortWindow &abortWindow)
{
    settings::BatchSettings &s = settings::batchSettings();
    // A copy, so that the positions handed to PicturesAhead and run.sources stay those of one list
    // even if the settings' list changes while events go through.
    const QStringList sources = s.SourceFiles;
    run.sources.startRun(sources);
    PicturesAhead ahead(sources, recipeOfChoices(run), storeRecipeOfChoices(run));
    for (qsizetype i = 0; i < sources.size(); ++i) {
        abortWindow.repaint();
        // Catches a request that came after the previous picture's last check, before anything of
        // this picture is reported.
        if (abortChecked(run, abortWindow))
            return;
        // With StartNumber 5 the third picture (i = 2) gets the serial of 7.
        s.SerialText = serialText(qint64(i) + s.StartNumber);
        run.frontEnd.showStatus(QStringLiteral("Decomposing Path\\filename..."));
        const platform::SplitPath parts = platform::splitAtLastSeparator(sources[i]);
        s.FileName = parts.name;
        s.SourcePath = parts.folder;
        run.sources.setTurn(i);
        if (renderPicture(run, ahead, std::size_t(i), abortWindow) == PictureEnd::Aborted)
            return;
    }
}

// After an abort the window is closed already, so the close and repaint are left out, while the
// completed line still follows the aborted one.
void finishRun(RunContext &run, AbortWindow &abortWindow)
{
    run.sources.endRun();
    if (abortWindow.isOpen()) {
        abortWindow.close();
        run.frontEnd.repaintWindow();
    }
    report(run, QStringLiteral("Processing completed: ") + platform::nowText());
    run.frontEnd.showPictureInfo({});
    report(run, QStringLiteral("Ready..."));
}

} // namespace

void BatchRun(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    const RunInProgress running(run.control);
    const BusyPointer busy(run.frontEnd);
    if (run.frontEnd.listedPictureCount() < 1) {
        run.frontEnd.showMessage(QStringLiteral("No Files Selected!"), platform::MessageIcon::Exclamation,
                                 QStringLiteral("Render Halted:"));
        return;
    }
    // Set before the count is reported, as reportPictureCount reads it from the settings.
    s.FileCount = run.frontEnd.listedPictureCount();
    reportPictureCount(run);
    AbortWindow abortWindow(run.frontEnd);
    runPictures(run, abortWindow);
    finishRun(run, abortWindow);
}

} // namespace orvell::engine
