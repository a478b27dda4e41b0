/*
 * Supplies the fixed choice lists, built once on first use, and maps between list positions,
 * format codes and file name extensions. Positions carry meaning, so reordering an entry changes
 * the code it yields.
 */
#include "formatcodes.h"

namespace orvell::settings {

const QStringList &savFormatEntries()
{
    static const QStringList entries{"???", "TIF", "TGA", "BMP", "DIB", "PCX", "JPG"};
    return entries;
}

const QStringList &batchFormatEntries()
{
    static const QStringList entries = savFormatEntries() + QStringList{"PNG", "GIF"};
    return entries;
}

const QStringList &renderColorsEntries()
{
    static const QStringList entries{"2", "4", "8", "16", "32", "64", "128", "236", "256", "32k", "16M"};
    return entries;
}

const QStringList &pictureExtensions()
{
    static const QStringList extensions{"bmp", "dib", "tif",  "tiff", "tga",  "icb", "vda", "pcx",
                                        "dcx", "jpg", "jpeg", "jpe",  "jfif", "png", "gif"};
    return extensions;
}

bool isPictureName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the part after the last dot counts: "a.b.JPG" is tested as "jpg", and a name ending in
    // a dot fails.
    return dot >= 0 && pictureExtensions().contains(name.mid(dot + 1).toLower());
}

int formatCodeOfPosition(int position)
{
    // Code 4 has no list entry, hence the shift: position 3 (BMP) gives 3, position 4 (DIB) gives
    // 5 and position 8 (GIF) gives 9.
    return position <= 3 ? position : position + 1;
}

} // namespace orvell::settings
