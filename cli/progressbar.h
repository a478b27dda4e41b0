#pragma once

#include <cstdio>

#include <QtGlobal>

namespace orvell::cli {

/// A one-line bar of pictures done out of all, drawn on a terminal and on nothing else.
class ProgressBar {
public:
    ProgressBar(std::FILE *terminal, qsizetype total);

    [[nodiscard]] bool shown() const { return m_terminal != nullptr; }
    /// Counts one more picture done and draws the bar.
    void advance();
    /// Wipes the bar's line, so that another line can be written over it.
    void wipe();
    /// Draws the bar again after another line was written.
    void draw();
    /// Leaves the bar as last drawn on its own line.
    void finish();

private:
    std::FILE *m_terminal;
    qsizetype m_total;
    qsizetype m_done = 0;
    bool m_drawn = false;
};

} // namespace orvell::cli
