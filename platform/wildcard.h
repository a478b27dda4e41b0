#pragma once

#include <QString>

namespace orvell::platform {

/// True when the text holds a wildcard character, "*" or "?".
bool hasWildcard(const QString &text);

/// True when a file name matches a wildcard pattern as file lists match them: letters compare
/// without regard to case, "*" stands for any run of characters and "?" for any one, and a
/// pattern ending in ".*" also takes a name without any dot, so "*.*" matches every name.
bool matchesWildcard(const QString &name, const QString &pattern);

} // namespace orvell::platform
