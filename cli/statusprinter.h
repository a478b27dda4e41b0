#pragma once

#include <cstdio>

#include <QString>

#include "cli/progressbar.h"

namespace orvell::cli {

/// Writes each status line of a run to standard output, counts the "ERROR: " lines and moves
/// the progress bar on as each picture is done.
class StatusPrinter {
public:
    StatusPrinter(std::FILE *out, std::FILE *err, qsizetype pictures);

    void print(const QString &status);
    void finish();
    [[nodiscard]] int errorLines() const { return m_errors; }

private:
    std::FILE *m_out;
    ProgressBar m_bar;
    bool m_barSharesTerminal;
    bool m_pictureBegun = false;
    int m_errors = 0;
};

} // namespace orvell::cli
