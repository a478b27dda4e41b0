#pragma once

#include <functional>

namespace orvell::engine {

/// Marks a run in progress for as long as it lives; while one is, the main window takes no input
/// but "Quit" and no second run starts.
class RunInProgress {
public:
    RunInProgress();
    ~RunInProgress();
    RunInProgress(const RunInProgress &) = delete;
    RunInProgress &operator=(const RunInProgress &) = delete;
};

bool runInProgress();

/// Thrown out of a run's opening to events once the user has asked to quit; the handler that
/// started the run catches it and leaves the program.
struct QuitRequested {};

/// The user asks to quit: at once when no run is in progress, else at the run's next opening.
void requestQuit();

bool quitRequested();

/// Leaves the program: the session log is closed, then the exit function runs.
void exitProgram();

/// Replaces the exit function (tests record the exit instead of ending the process); an empty
/// function brings back the real one. Returns the function it replaces.
std::function<void()> setExitFunction(std::function<void()> exit);

} // namespace orvell::engine
