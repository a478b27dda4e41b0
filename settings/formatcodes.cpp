#include "formatcodes.h"

namespace orvell::settings {

const QStringList &savFormatEntries()
{
    static const QStringList entries{"???", "TIF", "TGA", "BMP", "DIB", "PCX", "JPG"};
    return entries;
}

const QStringList &renderColorsEntries()
{
    static const QStringList entries{"2", "4", "8", "16", "32", "64", "128", "236", "256", "32k", "16M"};
    return entries;
}

int formatCodeOfPosition(int position)
{
    return position <= 3 ? position : position + 1;
}

} // namespace orvell::settings
