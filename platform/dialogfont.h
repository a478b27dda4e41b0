#pragma once

#include <QFont>

namespace orvell::platform {

/// The font every window of the program uses: DejaVu Sans at a fixed pixel size, so captions
/// measure the same on every machine whatever its screen resolution or desktop settings.
QFont dialogFont();

} // namespace orvell::platform
