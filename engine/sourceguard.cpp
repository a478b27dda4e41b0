/*
 * Decides whether a store may replace the file at a path. Sources, protected files and files
 * stored by earlier parts are held as resolved path names, files this run stored by device and
 * inode. startRun records the turns, and noteStored must follow a successful store for later
 * refusals to see it.
 */
#include "sourceguard.h"

#include <filesystem>

#include <sys/stat.h>

#include "engine/sessionlog.h"
#include "platform/filenames.h"

namespace orvell::engine {

namespace {

// Names are compared as the bytes the system holds, so names that are not UTF-8 stay apart.
QString comparablePath(const QString &path)
{
    const std::filesystem::path bytes(platform::systemPath(path));
    std::error_code error;
    std::filesystem::path comparable = std::filesystem::weakly_canonical(bytes, error);
    // Resolving can fail, for instance on a loop of symbolic links; the name is then only made
    // absolute and tidied as text.
    if (error)
        comparable = std::filesystem::absolute(bytes, error).lexically_normal();
    return platform::nameFromBytes(comparable.native());
}

} // namespace

void SourceGuard::startRun(const QStringList &sources)
{
    m_lastTurn.clear();
    m_lastTurn.reserve(sources.size());
    // A source listed twice keeps its later position, as insert overwrites: in a, b, a the value
    // for a is 2.
    for (qsizetype i = 0; i < sources.size(); ++i)
        m_lastTurn.insert(comparablePath(sources[i]), i);
    m_turn = -1;
    m_stored.clear();
}

void SourceGuard::endRun()
{
    m_lastTurn.clear();
    m_turn = -1;
    m_stored.clear();
}

void SourceGuard::setProtected(const QStringList &paths)
{
    m_protected.clear();
    for (const QString &source : paths)
        m_protected.insert(comparablePath(source));
}

void SourceGuard::setStoredBefore(const QStringList &paths)
{
    m_storedBefore.clear();
    for (const QString &path : paths)
        m_storedBefore.insert(comparablePath(path));
}

QString SourceGuard::refusalOfStore(const QString &path, const SessionLog &log) const
{
    // Asked by name and before the stat, because a file another part stores may not exist yet.
    if (!m_storedBefore.isEmpty() && m_storedBefore.contains(comparablePath(path)))
        return QStringLiteral(" was already stored by this run");
    struct stat info {};
    // A store that creates a new file cannot replace anything.
    if (::stat(platform::systemPath(path).c_str(), &info) != 0)
        return {};
    if (m_stored.contains(FileId{info.st_dev, info.st_ino}))
        return QStringLiteral(" was already stored by this run");
    if (log.isFile(path))
        return QStringLiteral(" would replace the session log");
    const QString target = comparablePath(path);
    // A path that is no source gives -1, not above even the starting turn. At turn 2 a source at 3
    // is refused, while one at 2 passes this check.
    if (m_lastTurn.value(target, -1) > m_turn)
        return QStringLiteral(" is a source picture still to be rendered");
    if (m_protected.contains(target))
        return QStringLiteral(" would replace a source picture");
    return {};
}

void SourceGuard::noteStored(const QString &path)
{
    struct stat info {};
    if (::stat(platform::systemPath(path).c_str(), &info) == 0)
        m_stored.insert(FileId{info.st_dev, info.st_ino});
}

} // namespace orvell::engine
