#pragma once

#include <QString>

namespace orvell::platform {

/// The separator between folders in a path text on this system.
QChar pathSeparator();

/// The other platform's separator, which a path of this system never holds.
QChar foreignSeparator();

/// True when a typed name holds a character no name may hold: ; > blank , + | or the other
/// platform's slash. Full native paths and wildcard patterns pass, and so does an empty text.
bool HasBadNameChars(const QString &text);

/// True when the folder text ends with the separator, as a drive root does.
bool endsWithSeparator(const QString &folder);

/// The folder and the tail with exactly one separator between them.
QString joinPath(const QString &folder, const QString &tail);

/// True when a stem of names holds a separator (of either platform) or "..": a name built from it
/// could name a place outside its folder.
bool holdsPathStep(const QString &stem);

/// True when the name is one entry of a folder: not empty, no separator, and not "." or "..".
bool isEntryName(const QString &name);

struct SplitPath {
    QString folder; ///< everything up to and including the last separator
    QString name;   ///< everything after it
};

/// Splits an entry at its last separator; an entry without one is all name.
SplitPath splitAtLastSeparator(const QString &entry);

/// The name without its last four characters, as the dot and three-letter extension of a name
/// such as PHOTO.TIF; a name that this would leave empty is kept whole.
QString withoutExtension(const QString &name);

} // namespace orvell::platform
