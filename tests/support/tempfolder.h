#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/qtprinters.h"

namespace orvell::test {

/// A test fixture owning a fresh temporary folder, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// The full path of a name inside the folder.
    QString path(const QString &name) const;
    /// Creates a file with the given bytes and returns its full path.
    QString createFile(const QString &name, const QByteArray &bytes = {});
    /// Creates a folder and returns its full path.
    QString createDir(const QString &name);
    /// The names of the entries of the folder (or a folder below it), sorted.
    QStringList entries(const QString &sub = {}) const;

    QTemporaryDir m_dir;
};

} // namespace orvell::test
