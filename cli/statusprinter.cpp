#include "statusprinter.h"

#include <unistd.h>

namespace orvell::cli {

namespace {

// The run reports a lone carriage return before each picture (the log shows it as a blank line)
// and the completion line after the last.
const QString kPictureSeparator = QStringLiteral("\r");
const QString kRunCompleted = QStringLiteral("Processing completed: ");

} // namespace

StatusPrinter::StatusPrinter(std::FILE *out, std::FILE *err, qsizetype pictures)
    : m_out(out)
    , m_bar(err, pictures)
    , m_barSharesTerminal(m_bar.shown() && ::isatty(::fileno(out)))
{}

void StatusPrinter::print(const QString &status)
{
    if (status.startsWith(QStringLiteral("ERROR: ")))
        ++m_errors;
    if (m_barSharesTerminal)
        m_bar.wipe();
    const QByteArray line = (status == kPictureSeparator ? QString() : status).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), m_out);
    if (m_barSharesTerminal)
        std::fflush(m_out);
    const bool separator = status == kPictureSeparator;
    const bool completed = status.startsWith(kRunCompleted);
    const bool previousPictureDone = (separator || completed) && m_pictureBegun;
    if (separator || completed)
        m_pictureBegun = separator;
    if (previousPictureDone)
        m_bar.advance();
    else if (m_barSharesTerminal || separator)
        m_bar.draw();
}

void StatusPrinter::finish()
{
    std::fflush(m_out);
    m_bar.finish();
}

} // namespace orvell::cli
