#include "statusprinter.h"

#include <utility>

#include <unistd.h>

#include "platform/filenames.h"
#include "platform/paths.h"

namespace orvell::cli {

namespace {

// The run reports a lone carriage return before each picture (the log shows it as a blank line)
// and the completion line after the last.
const QString kPictureSeparator = QStringLiteral("\r");
const QString kRunCompleted = QStringLiteral("Processing completed: ");
const QString kSaving = QStringLiteral("Saving ");
const QString kError = QStringLiteral("ERROR: ");

// A write to a closed pipe fails (SIGPIPE is ignored) and the run goes on storing.
void writeLine(std::FILE *stream, const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stream);
}

} // namespace

StatusPrinter::StatusPrinter(std::FILE *out, std::FILE *err, QStringList pictures, bool quiet)
    : m_out(out)
    , m_err(err)
    , m_pictures(std::move(pictures))
    , m_quiet(quiet)
    , m_bar(quiet ? nullptr : err, m_pictures.size())
    , m_barSharesTerminal(m_bar.shown() && ::isatty(::fileno(out)))
{}

void StatusPrinter::print(const QString &status)
{
    const bool separator = status == kPictureSeparator;
    if (separator || status.startsWith(kRunCompleted))
        notePictureEnd(separator);
    if (status.startsWith(kError))
        printError(status);
    else
        printStatus(separator ? QString() : status);
    if (status.startsWith(kSaving))
        m_storing = true;
}

void StatusPrinter::printError(const QString &status)
{
    ++m_errors;
    m_storing = false;
    m_bar.wipe();
    writeLine(m_err, namingThePicture(status));
    std::fflush(m_err);
    m_bar.draw();
}

void StatusPrinter::printStatus(const QString &status)
{
    if (m_quiet)
        return;
    if (m_barSharesTerminal)
        m_bar.wipe();
    writeLine(m_out, status);
    if (m_barSharesTerminal) {
        std::fflush(m_out);
        m_bar.draw();
    }
}

void StatusPrinter::notePictureEnd(bool nextBegins)
{
    const bool pictureDone = m_current >= 0 && m_current < m_pictures.size();
    if (pictureDone && m_storing)
        ++m_stored;
    m_storing = false;
    m_current = nextBegins ? m_current + 1 : m_pictures.size();
    if (pictureDone)
        m_bar.advance();
    else
        m_bar.draw();
}

// The kit names a picture by its file name alone; a script wants the name it gave.
QString StatusPrinter::namingThePicture(const QString &error) const
{
    if (m_current < 0 || m_current >= m_pictures.size())
        return error;
    // Escaped as the status lines are, so a name can neither break the line nor forge another.
    const QString given = platform::shownText(m_pictures[m_current]);
    const QString name = platform::shownText(platform::splitAtLastSeparator(m_pictures[m_current]).name);
    if (!name.isEmpty() && error.endsWith(u' ' + name))
        return error.left(error.size() - name.size()) + given;
    return error + QStringLiteral(": ") + given;
}

void StatusPrinter::finish()
{
    std::fflush(m_out);
    m_bar.finish();
    if (!m_quiet)
        std::fprintf(m_err, "%lld pictures: %d stored, %d errors\n",
                     static_cast<long long>(m_pictures.size()), m_stored, m_errors);
    std::fflush(m_err);
}

} // namespace orvell::cli
