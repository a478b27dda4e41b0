#pragma once

#include <QStringList>

namespace orvell::settings {

/// Store format codes, as the kit's store operation takes them.
enum FormatCodeValue : int {
    kFormatUnknown = 0,
    kFormatTif = 1,
    kFormatTga = 2,
    kFormatBmp = 3,
    kFormatDib = 5,
    kFormatPcx = 6,
    kFormatJpg = 7,
};

/// The entries of the output format list, in list order.
const QStringList &savFormatEntries();

/// The entries of the colour-count list, in list order.
const QStringList &renderColorsEntries();

/// The format code of a position in the output format list: p up to 3, p + 1 after it.
int formatCodeOfPosition(int position);

} // namespace orvell::settings
