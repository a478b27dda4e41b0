#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace orvell::platform {

/// A mounted volume as the system lists it.
struct MountedVolume {
    QString root;
    QByteArray fileSystemType;
    bool ready = true;
};

/// The drives among the mounted volumes: the filesystem root "/" and each ready volume mounted
/// where a user picks volumes (/home, /media, /mnt, /run/media), pseudo filesystems left out.
/// Each drive's text is its root ending with the separator; "/" comes first, the rest sorted.
QStringList drivesAmong(const QList<MountedVolume> &volumes);

/// The drives as the system offers them now.
QStringList systemDrives();

/// The drives through the installed lister, the system's unless a test has put another in place.
QStringList drives();

using DriveLister = std::function<QStringList()>;

/// Puts a lister in place of the system's (tests simulate drives this way); an empty lister brings
/// the system's back. A new set of drives starts afresh, with no folder remembered on any of them.
/// Returns the lister it replaces.
DriveLister setDriveLister(DriveLister lister);

/// The drive of a folder: the one with the longest root that prefixes it; empty when none does.
QString driveOf(const QString &folder, const QStringList &drives);

/// A path as a folder text: absolute and clean, ending with the separator only when it is a
/// drive root.
QString folderText(const QString &path, const QStringList &drives);

/// The folder last opened on the drive in this process; at first the drive's root, or the
/// process's current folder for the drive that holds it.
QString currentFolderOf(const QString &drive, const QStringList &drives);

/// Remembers the folder as the current folder of its drive.
void rememberCurrentFolder(const QString &drive, const QString &folder);

} // namespace orvell::platform
