#include "dialogfont.h"

namespace orvell::platform {

namespace {

// About the height of the classic 8-point dialog font on a 96 dpi screen.
constexpr int kPixelSize = 11;

} // namespace

QFont dialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kPixelSize);
    return font;
}

} // namespace orvell::platform
