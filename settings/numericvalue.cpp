/*
 * Reads a number from the front of a text in one left-to-right pass and ignores whatever follows
 * it. The whole-number form rounds that result and clamps it.
 */
#include "numericvalue.h"

#include <cmath>
#include <limits>

namespace orvell::settings {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double numericValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    double sign = 1.0;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1.0 : 1.0;
        ++i;
    }

    double value = 0.0;
    // Each digit shifts the value one decimal place: "32k" goes 3, then 32, and stops at the k.
    for (; i < n && isAsciiDigit(text[i]); ++i)
        value = value * 10.0 + (text[i].unicode() - u'0');

    if (i < n && text[i] == u'.') {
        double scale = 0.1;
        // The weight shrinks tenfold per digit, so ".25" adds 2 × 0.1 and then 5 × 0.01.
        for (++i; i < n && isAsciiDigit(text[i]); ++i) {
            value += (text[i].unicode() - u'0') * scale;
            scale /= 10.0;
        }
    }
    return sign * value;
}

std::int32_t wholeNumberValue(const QString &text)
{
    using Limits = std::numeric_limits<std::int32_t>;
    const double rounded = std::round(numericValue(text));
    // The limits are tested while the value is still a double, because converting one outside the
    // 32-bit range is undefined. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (rounded >= double(Limits::max()))
        return Limits::max();
    if (rounded <= double(Limits::min()))
        return Limits::min();
    return std::int32_t(rounded);
}

} // namespace orvell::settings
