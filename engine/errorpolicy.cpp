/*
 * Turns what a step raises into an outcome the run can act on. Each caught failure is reported
 * before the outcome goes back; only a kit error can also open the box. An exception that no
 * handler here matches passes on to the caller.
 */
#include "errorpolicy.h"

#include <exception>
#include <new>

#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runfailure.h"
#include "engine/runfrontend.h"
#include "kit/kiterror.h"

namespace orvell::engine {

namespace {

// Shows the "FILE I/O ERROR:" box when `halt` is set, then repaints the main window.
void haltIfChecked(RunContext &run, bool halt, const QString &text)
{
    if (!halt)
        return;
    run.frontEnd.showMessage(text, platform::MessageIcon::Exclamation, QStringLiteral("FILE I/O ERROR:"));
    run.frontEnd.repaintWindow();
}

} // namespace

StepOutcome underRunPolicy(RunContext &run, const std::function<void()> &step, bool halt,
                           const QString &haltText)
{
    // The special handlers stand before the one for std::exception, which would otherwise take a
    // bad_alloc and report its what() in place of the plain text.
    try {
        step();
    } catch (const kit::KitError &error) {
        reportError(run, QString::fromStdString(error.what()));
        haltIfChecked(run, halt, haltText);
        return StepOutcome::KitFailure;
    } catch (const RunFailure &failure) {
        reportError(run, failure.text());
        return StepOutcome::SkipPicture;
    } catch (const std::bad_alloc &) {
        reportError(run, QStringLiteral("Out of memory"));
        return StepOutcome::SkipPicture;
    } catch (const std::exception &failure) {
        reportError(run, QString::fromLocal8Bit(failure.what()));
        return StepOutcome::SkipPicture;
    }
    return StepOutcome::Continue;
}

} // namespace orvell::engine
