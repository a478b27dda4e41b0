/*
 * Picks the drives out of the mounted volumes and keeps a current folder for each of them. Drives
 * are plain texts compared as strings, so a root carries its closing separator wherever it is
 * matched or used as a key. The installed lister and the remembered folders are function statics
 * shared by the whole process, and replacing the lister empties the folders.
 */
#include "drives.h"

#include <utility>

#include <QDir>
#include <QHash>
#include <QStorageInfo>

#include "platform/filenames.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"

namespace orvell::platform {

namespace {

// An empty function means the system's own list; the reference lets setDriveLister swap it in
// place.
DriveLister &installedLister()
{
    static DriveLister lister;
    return lister;
}

// The drives' current folders, like the per-drive current directory of the original system.
QHash<QString, QString> &rememberedFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

bool isPseudoFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> pseudo = {
        "autofs",   "binfmt_misc", "bpf",        "cgroup",    "cgroup2", "configfs", "debugfs", "devpts",
        "devtmpfs", "efivarfs",    "fusectl",    "hugetlbfs", "mqueue",  "nsfs",     "proc",    "pstore",
        "ramfs",    "rpc_pipefs",  "securityfs", "squashfs",  "sysfs",   "tmpfs",    "tracefs",
    };
    return pseudo.contains(type);
}

bool isWhereUsersPickVolumes(const QString &root)
{
    static const QStringList places = {QStringLiteral("/home"), QStringLiteral("/media"),
                                       QStringLiteral("/mnt"), QStringLiteral("/run/media")};
    for (const QString &place : places) {
        // The added separator keeps the match to whole names: "/mnt/usb" lies under "/mnt", but
        // "/mntold" does not.
        if (root == place || root.startsWith(joinPath(place, {})))
            return true;
    }
    return false;
}

QString rootText(const QString &root)
{
    // cleanPath drops any closing slashes and joinPath adds one back, so "/mnt/usb//" and
    // "/mnt/usb" give the same text.
    return joinPath(QDir::toNativeSeparators(QDir::cleanPath(root)), {});
}

} // namespace

QStringList drivesAmong(const QList<MountedVolume> &volumes)
{
    QStringList others;
    for (const MountedVolume &volume : volumes) {
        const QString root = QDir::cleanPath(volume.root);
        if (volume.ready && isWhereUsersPickVolumes(root) && !isPseudoFileSystem(volume.fileSystemType))
            others.append(rootText(root));
    }
    // Volumes mounted over one another share a root. The filesystem root is put in front after
    // sorting, and it cannot appear twice because it never passes isWhereUsersPickVolumes.
    others.removeDuplicates();
    sortNames(others);
    return QStringList{rootText(QDir::rootPath())} + others;
}

QStringList systemDrives()
{
    QList<MountedVolume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes())
        volumes.append({storage.rootPath(), storage.fileSystemType(), storage.isReady()});
    return drivesAmong(volumes);
}

QStringList drives()
{
    if (installedLister())
        return installedLister()();
    return systemDrives();
}

DriveLister setDriveLister(DriveLister lister)
{
    rememberedFolders().clear();
    // The old lister is handed back so that a caller can restore it later.
    return std::exchange(installedLister(), std::move(lister));
}

QString driveOf(const QString &folder, const QStringList &drives)
{
    const QString asRoot = joinPath(folder, {});
    QString best;
    for (const QString &drive : drives) {
        // "/" is a prefix of every absolute folder, so the longest match must win: "/mnt/usb/a"
        // belongs to "/mnt/usb/" when that is a drive.
        if (asRoot.startsWith(drive) && drive.size() > best.size())
            best = drive;
    }
    return best;
}

QString folderText(const QString &path, const QStringList &drives)
{
    // Relative paths start from processFolder, whose text keeps bytes that are not valid UTF-8.
    const QString clean =
        QDir::toNativeSeparators(QDir::cleanPath(QDir(processFolder()).absoluteFilePath(path)));
    const QString asRoot = joinPath(clean, {});
    return drives.contains(asRoot) ? asRoot : clean;
}

QString currentFolderOf(const QString &drive, const QStringList &drives)
{
    if (const auto remembered = rememberedFolders().constFind(drive);
        remembered != rememberedFolders().cend())
        return *remembered;
    const QString current = folderText(processFolder(), drives);
    // With "/mnt/usb/a" as the process's folder, drive "/mnt/usb/" gives that folder, while "/"
    // gives just its root.
    return driveOf(current, drives) == drive ? current : drive;
}

void rememberCurrentFolder(const QString &drive, const QString &folder)
{
    // The key must be the same text that currentFolderOf is later asked for, closing separator
    // included.
    rememberedFolders().insert(drive, folder);
}

} // namespace orvell::platform
