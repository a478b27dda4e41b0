#pragma once

#include <functional>

#include <QStringList>

#include "platform/systemerror.h"

namespace orvell::platform {

/// What a folder holds as the file dialogs show it: the names of its sub-folders and of its files
/// apart, hidden entries (names beginning with a dot) left out, each sorted without regard to case;
/// or the failure that kept the folder from being read.
struct FolderListing {
    QStringList folders;
    QStringList files;
    SystemError error;
};

/// Reads a folder through the installed reader, the system's unless a test has put another in place.
FolderListing readFolder(const QString &folder);

/// The system's own reading of a folder.
FolderListing readSystemFolder(const QString &folder);

using FolderReader = std::function<FolderListing(const QString &folder)>;

/// Puts a reader in place of the system's (tests simulate failures this way); an empty reader
/// brings the system's back. Returns the reader it replaces.
FolderReader setFolderReader(FolderReader reader);

/// Sorts names the way the file dialogs list them: without regard to case, ties by exact text.
void sortNames(QStringList &names);

} // namespace orvell::platform
