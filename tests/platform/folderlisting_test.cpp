/*
 * Checks the listing of real folders, the errors reported for paths that cannot be listed, the
 * replaceable reader behind readFolder, and the order in which names are sorted.
 */
#include "platform/folderlisting.h"

#include <cerrno>

#include <QFile>

#include <gtest/gtest.h>

#include "support/tempfolder.h"

namespace orvell::platform {
namespace {

class FolderListingTest : public test::TempFolderTest {};

TEST_F(FolderListingTest, ListsFoldersAndVisibleFilesApartSortedWithoutCase)
{
    createFile("b.bmp");
    createFile("A.BMP");
    createFile("c.TIF");
    createFile(".hidden.bmp");
    createDir("Zeta");
    createDir("alpha");
    createDir(".config");
    // Links are sorted by what they point to: one to a folder joins the folders, one to a file the
    // files, and one to nothing is left out.
    ASSERT_TRUE(QFile::link(path("A.BMP"), path("link.bmp")));
    ASSERT_TRUE(QFile::link(path("alpha"), path("linked folder")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("broken.bmp")));

    const FolderListing listing = readSystemFolder(m_dir.path());
    EXPECT_FALSE(listing.error.failed());
    EXPECT_EQ(listing.folders, QStringList({"alpha", "linked folder", "Zeta"}));
    EXPECT_EQ(listing.files, QStringList({"A.BMP", "b.bmp", "c.TIF", "link.bmp"}));
}

TEST_F(FolderListingTest, ReportsTheSystemsFailure)
{
    const QString file = createFile("A.BMP");
    const struct {
        const char *name;
        QString folder;
        int number;
    } cases[] = {
        {"a folder that does not exist", path("missing"), ENOENT},
        {"a file in place of a folder", file, ENOTDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FolderListing listing = readSystemFolder(c.folder);
        EXPECT_EQ(listing.error, systemError(c.number));
        EXPECT_TRUE(listing.folders.isEmpty());
        EXPECT_TRUE(listing.files.isEmpty());
    }
}

TEST_F(FolderListingTest, AReplacedReaderIsUsedUntilTheSystemsComesBack)
{
    createFile("A.BMP");
    // A readable temporary folder would not give ENOMEDIUM, so seeing it proves that the
    // replacement answered.
    const FolderReader before = setFolderReader([](const QString &) {
        return FolderListing{{}, {}, systemError(ENOMEDIUM)};
    });
    EXPECT_EQ(readFolder(m_dir.path()).error.number, ENOMEDIUM);
    // The reader is shared, so the former one has to return before other tests run.
    setFolderReader(before);
    EXPECT_EQ(readFolder(m_dir.path()).files, QStringList{"A.BMP"});
}

TEST(SortNames, IgnoresCaseAndBreaksTiesByExactText)
{
    QStringList names = {"b", "B", "a", "C", "_x", "10", "9"};
    sortNames(names);
    // Digits compare as text, so "10" comes before "9". The underscore (0x5F) precedes the letters
    // because they compare as lower case, from 0x61 up. B and b tie, and the exact text puts B
    // (0x42) first.
    EXPECT_EQ(names, QStringList({"10", "9", "_x", "a", "B", "b", "C"}));
}

} // namespace
} // namespace orvell::platform
