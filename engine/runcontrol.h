#pragma once

namespace orvell::engine {

/// Whether a run is in progress and whether the user asked meanwhile to quit.
class RunControl {
public:
    bool running() const { return m_running; }
    bool quitRequested() const { return m_quitRequested; }
    /// The user asks to quit while a run is in progress: the run sees it at its next opening.
    void requestQuit() { m_quitRequested = true; }
    void clearQuitRequest() { m_quitRequested = false; }

private:
    friend class RunInProgress;
    bool m_running = false;
    bool m_quitRequested = false;
};

/// Marks a run in progress for as long as it lives; while one is, the main window takes no input
/// but "Quit" and no second run starts.
class RunInProgress {
public:
    explicit RunInProgress(RunControl &control);
    ~RunInProgress();
    RunInProgress(const RunInProgress &) = delete;
    RunInProgress &operator=(const RunInProgress &) = delete;

private:
    RunControl &m_control;
};

/// Thrown out of a run's opening to events once the user has asked to quit; whoever started the
/// run catches it and leaves the program.
struct QuitRequested {};

} // namespace orvell::engine
