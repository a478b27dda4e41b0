/*
 * Implements the fixture's folder helpers, which take names relative to its temporary folder;
 * those that create something return the full path.
 */
#include "tempfolder.h"

#include <QDir>
#include <QFile>

namespace orvell::test {

void TempFolderTest::SetUp()
{
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(m_dir.isValid());
}

QString TempFolderTest::path(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TempFolderTest::createFile(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed when the local QFile is destroyed on return, so the caller finds all the
    // bytes written.
    return file.fileName();
}

QString TempFolderTest::createDir(const QString &name)
{
    EXPECT_TRUE(QDir(m_dir.path()).mkpath(name));
    return path(name);
}

QStringList TempFolderTest::entries(const QString &sub) const
{
    return QDir(path(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace orvell::test
