/*
 * Writes through AtomicFile and checks the folder before, during and after a commit. The bytes go
 * to a temporary file beside the target, which keeps its old content until commit(); an object
 * destroyed without a commit takes the temporary file with it. Further tests cover permissions,
 * long names and the KitError codes for bad destinations and errno values.
 */
#include "kit/atomicfile.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/tempfolder.h"

namespace orvell::kit {
namespace {

// The span leaves out the closing zero and only borrows the text, which must outlive it; the
// callers pass literals.
std::span<const std::uint8_t> asBytes(const char *text)
{
    return {reinterpret_cast<const std::uint8_t *>(text), std::strlen(text)};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // EXPECT and not ASSERT, since ASSERT can be used just in functions that return void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class AtomicFileTest : public test::TempFolderTest {};

TEST_F(AtomicFileTest, CommitReplacesTheTargetAndLeavesNothingElse)
{
    const QString target = createFile("picture.bmp", "old");
    {
        AtomicFile file(target);
        file.write(asBytes("new "));
        file.write(asBytes("bytes"));
        EXPECT_EQ(fileBytes(target), QByteArray("old"));
        // A rename can replace a file in one step only within one file system, which sharing the
        // folder ensures.
        EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(file.temporaryPath())).absolutePath(),
                  QFileInfo(target).absolutePath());
        file.commit();
    }
    EXPECT_EQ(fileBytes(target), QByteArray("new bytes"));
    EXPECT_EQ(entries(), QStringList{"picture.bmp"});
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTheOriginalUntouched)
{
    const QString target = createFile("picture.bmp", "original");
    QString temporary;
    try {
        AtomicFile file(target);
        // Kept outside the block, because the name is needed after the file object is gone.
        temporary = QString::fromLocal8Bit(file.temporaryPath());
        file.write(asBytes("half a pict"));
        EXPECT_TRUE(QFileInfo::exists(temporary));
        // Leaves the block without a commit, so the AtomicFile is destroyed while the exception
        // unwinds.
        throw std::runtime_error("encoder failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(fileBytes(target), QByteArray("original"));
    EXPECT_EQ(entries(), QStringList{"picture.bmp"});
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions)
{
    const QString target = createFile("picture.tga", "old");
    const QByteArray name = QFile::encodeName(target);
    // 0640 is neither the 0600 of a file made by mkstemp nor the 0644 usual with a umask of 022,
    // so a match must come from the replaced file.
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    AtomicFile file(target);
    file.write(asBytes("new"));
    file.commit();
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, NamesUpToTheLongestTheFolderTakesCanBeStored)
{
    const long longest = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    // The longest name below has 255 characters. The check also stops the test when pathconf fails
    // and returns -1.
    ASSERT_GE(longest, 255);
    for (const int length : {200, 237, 238, 254, 255}) {
        SCOPED_TRACE(length);
        const QString target = path(QString(length - 4, u'n') + QStringLiteral(".BMP"));
        AtomicFile file(target);
        // The temporary name stays short whatever the target's length; one made by adding to a
        // 255-character name would be too long for the folder.
        EXPECT_LT(QFileInfo(QString::fromLocal8Bit(file.temporaryPath())).fileName().size(), 32);
        file.write(asBytes("picture"));
        file.commit();
        EXPECT_EQ(fileBytes(target), QByteArray("picture"));
    }
    EXPECT_EQ(entries().size(), 5) << "no temporary file is left";
}

TEST_F(AtomicFileTest, DestinationProblemsAreKitErrors)
{
    const struct {
        const char *name;
        QString target;
        KitErrorCode code;
    } cases[] = {
        {"missing folder", path("missing/picture.bmp"), KitErrorCode::DestinationMissing},
        {"a folder as target", createDir("taken.bmp"), KitErrorCode::WriteFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Both destinations are refused by the constructor, before a byte is written.
            AtomicFile file(c.target);
            ADD_FAILURE() << "no KitError";
        } catch (const KitError &error) {
            EXPECT_EQ(error.code(), c.code);
        }
    }
    // The missing folder was not created, and the failed attempts left no temporary file.
    EXPECT_EQ(entries(), QStringList{"taken.bmp"});
}

TEST(WriteError, ErrnoValuesMapToTheirCodes)
{
    const struct {
        int errnum;
        KitErrorCode code;
    } cases[] = {
        {ENOSPC, KitErrorCode::DiskFull},
        {EDQUOT, KitErrorCode::DiskFull},
        {EACCES, KitErrorCode::DestinationNotWritable},
        {EROFS, KitErrorCode::DestinationNotWritable},
        {ENOENT, KitErrorCode::DestinationMissing},
        {EIO, KitErrorCode::WriteFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errnum);
        const KitError error = writeError(c.errnum);
        EXPECT_EQ(error.code(), c.code);
        // The system's own text for the error has to be part of the message, next to the broader
        // code.
        EXPECT_NE(std::string(error.what()).find(std::strerror(c.errnum)), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace orvell::kit
