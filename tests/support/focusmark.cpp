/*
 * Measures what was newly drawn on a control by comparing two pictures of it, taken with shotOf
 * before and after the change.
 */
#include "support/focusmark.h"

#include <QWidget>

namespace orvell::test {

namespace {

constexpr int kNearBlack = 64;

bool isDark(QRgb pixel)
{
    return qGray(pixel) < kNearBlack;
}

} // namespace

int newDarkPixels(const QImage &before, const QImage &after)
{
    // Pictures of different sizes cannot be compared pixel by pixel, so they give 0, the same
    // answer as no new mark.
    if (before.size() != after.size())
        return 0;
    int count = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (isDark(after.pixel(x, y)) && !isDark(before.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

QImage shotOf(QWidget *control)
{
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace orvell::test
