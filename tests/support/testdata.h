#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "support/qtprinters.h"

namespace orvell::test {

/// The path of a file under the test pictures folder, e.g. testData("photos/Kite-1280x800.jpg").
QString testData(const QString &relative);

/// Every file of a folder under the test pictures folder, sorted by name, as full paths.
QStringList testDataFiles(const QString &folder);

/// The bytes of a file (any path); a test failure, and no bytes, when it cannot be read.
std::vector<std::uint8_t> fileBytesOf(const QString &path);

} // namespace orvell::test
