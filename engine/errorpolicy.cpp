#include "errorpolicy.h"

#include <exception>
#include <new>

#include <QCheckBox>

#include "engine/reportstatus.h"
#include "engine/runfailure.h"
#include "engine/runframe.h"
#include "kit/kiterror.h"
#include "platform/messagebox.h"

namespace orvell::engine {

void haltIfChecked(QCheckBox *haltCheck, const QString &text)
{
    if (!haltCheck || !haltCheck->isChecked())
        return;
    platform::showMessageBox(text, platform::MessageIcon::Exclamation, QStringLiteral("FILE I/O ERROR:"));
    repaintMainWindow();
}

StepOutcome underRunPolicy(const std::function<void()> &step, QCheckBox *haltCheck, const QString &haltText)
{
    try {
        step();
    } catch (const kit::KitError &error) {
        reportError(QString::fromStdString(error.what()));
        haltIfChecked(haltCheck, haltText);
        return StepOutcome::KitFailure;
    } catch (const RunFailure &failure) {
        reportError(failure.text());
        return StepOutcome::SkipPicture;
    } catch (const std::bad_alloc &) {
        reportError(QStringLiteral("Out of memory"));
        return StepOutcome::SkipPicture;
    } catch (const std::exception &failure) {
        reportError(QString::fromLocal8Bit(failure.what()));
        return StepOutcome::SkipPicture;
    }
    return StepOutcome::Continue;
}

} // namespace orvell::engine
