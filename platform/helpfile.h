#pragma once

#include <QString>

namespace orvell::platform {

/// The full path of the help file: beside the program first, then in ../share/orvell/ relative
/// to it, so an installed copy finds its own whatever the prefix. Empty when neither exists.
QString locateHelpFile(const QString &fileName, const QString &programFolder);

/// The help file as found for the running program.
QString locateHelpFile(const QString &fileName);

} // namespace orvell::platform
