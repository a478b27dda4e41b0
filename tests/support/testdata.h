#pragma once

#include <QString>
#include <QStringList>

#include "support/qtprinters.h"

namespace orvell::test {

/// The path of a file under the test pictures folder, e.g. testData("photos/Kite-1280x800.jpg").
QString testData(const QString &relative);

/// Every file of a folder under the test pictures folder, sorted by name, as full paths.
QStringList testDataFiles(const QString &folder);

} // namespace orvell::test
