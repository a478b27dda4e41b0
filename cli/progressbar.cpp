/*
 * Redraws one terminal line in place, each drawing starting with a carriage return; a stream that
 * is not a terminal is kept as null, so nothing is drawn while advance still counts.
 */
#include "progressbar.h"

#include <string>

#include <unistd.h>

namespace orvell::cli {

namespace {

constexpr qsizetype kBarWidth = 40;

} // namespace

ProgressBar::ProgressBar(std::FILE *terminal, qsizetype total)
    : m_terminal(terminal && ::isatty(::fileno(terminal)) ? terminal : nullptr)
    , m_total(total)
{}

void ProgressBar::advance()
{
    ++m_done;
    draw();
}

void ProgressBar::wipe()
{
    if (!shown())
        return;
    std::fputs("\r\033[K", m_terminal);
}

void ProgressBar::draw()
{
    if (!shown() || m_total <= 0)
        return;
    // Rounds down, so 3 of 8 gives 15 marks and 25 dots; m_done must not pass m_total, or the dot
    // count would go negative.
    const qsizetype filled = m_done * kBarWidth / m_total;
    const std::string bar =
        std::string(std::size_t(filled), '#') + std::string(std::size_t(kBarWidth - filled), '.');
    std::fprintf(m_terminal, "\r[%s] %lld/%lld", bar.c_str(), static_cast<long long>(m_done),
                 static_cast<long long>(m_total));
    std::fflush(m_terminal);
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (!shown() || !m_drawn)
        return;
    std::fputc('\n', m_terminal);
    std::fflush(m_terminal);
}

} // namespace orvell::cli
