/*
 * Lists a folder's entries for display, split into sub-folders and plain files. Requests go
 * through one replaceable reader held for the whole process; while it is empty, the system's
 * directory stream is read instead. That path passes over dot names, decodes and classifies the
 * rest, then sorts both lists. A failure gives back empty lists with the errno value and its text.
 */
#include "folderlisting.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/filenames.h"

namespace orvell::platform {

namespace {

FolderReader &installedReader()
{
    static FolderReader reader;
    return reader;
}

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

enum class EntryKind { Folder, File, Other };

// Links are followed, so a link to a folder lists as a folder; a broken link lists as nothing.
EntryKind kindOf(DIR *dir, const dirent &entry)
{
    // The directory entry's own type saves a stat call for plain folders and files. Links, and
    // file systems that report no type, need fstatat.
    if (entry.d_type == DT_DIR)
        return EntryKind::Folder;
    if (entry.d_type == DT_REG)
        return EntryKind::File;
    struct stat info {};
    if (fstatat(dirfd(dir), entry.d_name, &info, 0) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

} // namespace

FolderListing readFolder(const QString &folder)
{
    if (installedReader())
        return installedReader()(folder);
    return readSystemFolder(folder);
}

FolderListing readSystemFolder(const QString &folder)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(nameBytes(folder).constData()));
    if (!dir)
        return {{}, {}, systemError(errno)};

    FolderListing listing;
    // readdir returns null both at the end of the folder and on failure, so errno must be zero
    // beforehand to tell the two apart.
    errno = 0;
    while (const dirent *entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = nameFromBytes(entry->d_name);
        switch (kindOf(dir.get(), *entry)) {
        case EntryKind::Folder: listing.folders.append(name); break;
        case EntryKind::File: listing.files.append(name); break;
        case EntryKind::Other: break;
        }
        // Classifying a broken link makes fstatat fail and set errno; left there, it would turn a
        // normal end of the folder into an error.
        errno = 0;
    }
    if (errno != 0)
        return {{}, {}, systemError(errno)};
    sortNames(listing.folders);
    sortNames(listing.files);
    return listing;
}

FolderReader setFolderReader(FolderReader reader)
{
    return std::exchange(installedReader(), std::move(reader));
}

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // "a.bmp" and "A.bmp" are equal without case, so exact text puts "A.bmp" first and keeps
        // the order the same from run to run.
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace orvell::platform
