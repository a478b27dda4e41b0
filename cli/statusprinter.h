#pragma once

#include <cstdio>

#include <QString>
#include <QStringList>

#include "cli/progressbar.h"

namespace orvell::cli {

/// Writes each status line of a run to standard output and each "ERROR: " line to standard
/// error, naming its picture as the command line gave it; counts the pictures stored and the
/// errors, and moves the progress bar on as each picture is done.
class StatusPrinter {
public:
    /// `pictures` are the run's pictures in order, as given; `quiet` leaves only the errors.
    StatusPrinter(std::FILE *out, std::FILE *err, QStringList pictures, bool quiet = false);

    void print(const QString &status);
    /// Ends the bar and, unless quiet, writes the closing count to standard error.
    void finish();
    [[nodiscard]] int errorLines() const { return m_errors; }
    [[nodiscard]] int storedPictures() const { return m_stored; }

private:
    void printError(const QString &status);
    void printStatus(const QString &status);
    void notePictureEnd(bool nextBegins);
    [[nodiscard]] QString namingThePicture(const QString &error) const;

    std::FILE *m_out;
    std::FILE *m_err;
    QStringList m_pictures;
    bool m_quiet;
    ProgressBar m_bar;
    bool m_barSharesTerminal;
    qsizetype m_current = -1; ///< the picture the run is at, -1 before the first
    bool m_storing = false;   ///< "Saving" seen for the current picture, no error since
    int m_errors = 0;
    int m_stored = 0;
};

} // namespace orvell::cli
