#include "testdata.h"

#include <QDir>

namespace orvell::test {

QString testData(const QString &relative)
{
    return QStringLiteral(ORVELL_TESTDATA "/") + relative;
}

QStringList testDataFiles(const QString &folder)
{
    QDir dir(testData(folder));
    QStringList files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace orvell::test
