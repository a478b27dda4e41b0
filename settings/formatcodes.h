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
    kFormatPng = 8, ///< the batch command's alone, as GIF
    kFormatGif = 9,
};

/// The entries of the output format list, in list order.
const QStringList &savFormatEntries();

/// The output formats of the batch command: the list's, then PNG and GIF, in list order, so that
/// formatCodeOfPosition gives their codes too.
const QStringList &batchFormatEntries();

/// The entries of the colour-count list, in list order.
const QStringList &renderColorsEntries();

/// The file name extensions, in lower case, of the picture formats the program reads.
const QStringList &pictureExtensions();

/// Whether the file name ends with one of those extensions, in any case.
bool isPictureName(const QString &name);

/// The format code of a position in the output format list: p up to 3, p + 1 after it.
int formatCodeOfPosition(int position);

} // namespace orvell::settings
