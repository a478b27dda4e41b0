#pragma once

#include <functional>

#include <QString>

class QCheckBox;

namespace orvell::engine {

enum class StepOutcome {
    Continue,    ///< done
    KitFailure,  ///< a kit error, reported: the run decides whether the picture goes on
    SkipPicture, ///< another failure, reported: the rest of the picture's steps are skipped
};

/// Runs one step of a picture under the run's error policy. A kit error is reported as
/// "ERROR: " and its text and, when the halt box is checked, shown as `haltText` in a box.
StepOutcome underRunPolicy(const std::function<void()> &step, QCheckBox *haltCheck, const QString &haltText);

/// Shows the "FILE I/O ERROR:" box when the halt check box is checked, then repaints the main window.
void haltIfChecked(QCheckBox *haltCheck, const QString &text);

} // namespace orvell::engine
