#pragma once

namespace orvell::engine {

class RunFrontEnd;
struct RunContext;

/// Shows the busy pointer for as long as it lives.
class BusyPointer {
public:
    explicit BusyPointer(RunFrontEnd &frontEnd);
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    RunFrontEnd &m_frontEnd;
};

/// The abort window of one run, open from its creation until the run closes it (at the latest
/// when it goes out of scope).
class AbortWindow {
public:
    explicit AbortWindow(RunFrontEnd &frontEnd);
    ~AbortWindow();
    AbortWindow(const AbortWindow &) = delete;
    AbortWindow &operator=(const AbortWindow &) = delete;

    bool isOpen() const { return m_open; }
    void repaint();
    void close();

private:
    RunFrontEnd &m_frontEnd;
    bool m_open = true;
};

/// Lets pending events through: a run's only opening to input and painting. Raises
/// QuitRequested when the user asked to quit meanwhile.
void letEventsThrough(RunContext &run);

} // namespace orvell::engine
