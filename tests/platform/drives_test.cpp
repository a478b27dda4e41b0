/*
 * Checks how mounted volumes are narrowed down to drives, how a folder is matched to its drive and
 * written as text, and how a current folder is kept for each drive. Most tests pass in made-up
 * lists, so the machine's own mounts do not matter. The last two swap the shared drive lister and
 * must put the former one back, or later tests would see the fake drives.
 */
#include "platform/drives.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

TEST(Drives, AreTheRootAndTheVolumesAUserWouldPick)
{
    const QList<MountedVolume> volumes = {
        {"/", "ext4", true},
        {"/proc", "proc", true},
        {"/sys/fs/cgroup", "cgroup2", true},
        {"/dev/shm", "tmpfs", true},
        {"/run/user/1000", "tmpfs", true},
        {"/mnt/sandbox/tools", "tmpfs", true},
        {"/etc/hosts", "ext4", true},
        {"/media/ann/USB STICK", "vfat", true},
        {"/media/ann/CDROM", "iso9660", false},
        {"/mnt/backup/", "ext4", true},
        {"/home", "ext4", true},
        {"/run/media/ann/Camera", "exfat", true},
        {"/homework", "ext4", true},
        {"/mnt/backup", "ext4", true},
    };
    // /mnt/backup is listed twice, with and without its slash, and yields one drive. /homework is
    // no drive although its name starts with /home, and the CDROM, the one entry marked false, is
    // left out.
    EXPECT_EQ(drivesAmong(volumes), QStringList({"/", "/home/", "/media/ann/USB STICK/", "/mnt/backup/",
                                                 "/run/media/ann/Camera/"}));
    EXPECT_EQ(drivesAmong({}), QStringList{"/"}) << "the root is a drive even when no volume is listed";
}

TEST(Drives, TheDriveOfAFolderHasTheLongestRootThatPrefixesIt)
{
    // The closing slash makes a root match whole folder names: /homework does not start with
    // /home/ and falls to the root. /home itself must still find /home/.
    const QStringList drives = {"/", "/home/", "/media/USB/"};
    const struct {
        QString folder;
        QString drive;
    } cases[] = {
        {"/", "/"},
        {"/tmp/pics", "/"},
        {"/home", "/home/"},
        {"/home/ann/pics", "/home/"},
        {"/homework", "/"},
        {"/media/USB/", "/media/USB/"},
        {"/media/USB/DCIM", "/media/USB/"},
        {"/media/USB2", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(driveOf(c.folder, drives), c.drive);
    }
}

TEST(Drives, AFolderTextEndsWithTheSeparatorOnlyAtADriveRoot)
{
    const QStringList drives = {"/", "/media/USB/"};
    EXPECT_EQ(folderText("/tmp/pics/", drives), "/tmp/pics");
    // The path is tidied before the drive is looked up: the double slash goes, and pics/.. cancels
    // out.
    EXPECT_EQ(folderText("/tmp//pics/../out", drives), "/tmp/out");
    EXPECT_EQ(folderText("/", drives), "/");
    EXPECT_EQ(folderText("/media/USB", drives), "/media/USB/");
    EXPECT_EQ(folderText("/media/USB/", drives), "/media/USB/");
    EXPECT_EQ(folderText("out", drives), QDir::currentPath() + "/out") << "relative to the process's folder";
}

TEST(Drives, EachDriveRemembersTheFolderLastOpenedOnIt)
{
    const QStringList drives = {"/", "/media/USB/", QDir::currentPath() + "/"};
    // The lister refers to the local list, so it must be replaced before this test returns.
    const DriveLister before = setDriveLister([&] { return drives; });
    EXPECT_EQ(currentFolderOf("/media/USB/", drives), "/media/USB/") << "at first a drive's root";
    EXPECT_EQ(currentFolderOf(QDir::currentPath() + "/", drives), QDir::currentPath() + "/")
        << "the process's folder for its own drive";

    rememberCurrentFolder("/media/USB/", "/media/USB/DCIM");
    EXPECT_EQ(currentFolderOf("/media/USB/", drives), "/media/USB/DCIM");
    // Remembering a folder on one drive leaves the others as they were.
    EXPECT_EQ(currentFolderOf("/", drives), "/");

    setDriveLister(before);
    EXPECT_EQ(currentFolderOf("/media/USB/", drives), "/media/USB/") << "a new set of drives starts afresh";
}

TEST(Drives, TheInstalledListerAnswersUntilTheSystemsComesBack)
{
    const QStringList fake = {"/", "/media/USB/"};
    const DriveLister before = setDriveLister([&] { return fake; });
    EXPECT_EQ(drives(), fake);
    setDriveLister(before);
    EXPECT_EQ(drives().first(), "/");
}

} // namespace
} // namespace orvell::platform
