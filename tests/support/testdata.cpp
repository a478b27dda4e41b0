/*
 * Finds the test pictures below a folder fixed at build time and reads files whole as bytes.
 */
#include "testdata.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvell::test {

QString testData(const QString &relative)
{
    // The macro must expand to a string literal, because it is joined to the slash at compile
    // time.
    return QStringLiteral(ORVELL_TESTDATA "/") + relative;
}

std::vector<std::uint8_t> fileBytesOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

QStringList testDataFiles(const QString &folder)
{
    // A folder that does not exist gives an empty list, not a test failure.
    QDir dir(testData(folder));
    QStringList files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace orvell::test
