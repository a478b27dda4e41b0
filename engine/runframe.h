#pragma once

#include <QPointer>

#include "ui/dialogs/abortrequest.h"

namespace orvell::engine {

/// Shows the busy pointer for as long as it lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

/// The abort window of one run, open from its creation until the run closes it (at the latest
/// when it goes out of scope).
class AbortWindow {
public:
    AbortWindow();
    ~AbortWindow();
    AbortWindow(const AbortWindow &) = delete;
    AbortWindow &operator=(const AbortWindow &) = delete;

    bool isOpen() const { return m_window != nullptr; }
    void repaint();
    void close();

private:
    QPointer<ui::AbortRequest> m_window;
};

/// Repaints the main window, as a run does after a box or after closing its abort window.
void repaintMainWindow();

} // namespace orvell::engine
