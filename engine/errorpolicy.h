#pragma once

#include <functional>

#include <QString>

namespace orvell::engine {

struct RunContext;

enum class StepOutcome {
    Continue,    ///< done
    KitFailure,  ///< a kit error, reported: the run decides whether the picture goes on
    SkipPicture, ///< another failure, reported: the rest of the picture's steps are skipped
};

/// Runs one step of a picture under the run's error policy. A kit error is reported as
/// "ERROR: " and its text and, when `halt` is set (the halt check box is checked), shown as
/// `haltText` in a box.
StepOutcome underRunPolicy(RunContext &run, const std::function<void()> &step, bool halt,
                           const QString &haltText);

} // namespace orvell::engine
