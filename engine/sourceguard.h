#pragma once

#include <set>

#include <sys/types.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orvell::engine {

class SessionLog;

/// Keeps a run's stores off the files they must not replace: a source before its turn, a
/// protected file, the session log, or a file the run has stored already. Each source is named
/// in a comparable form once, when the run starts, so that a store is checked in constant time
/// however long the run.
class SourceGuard {
public:
    /// The run's pictures in their order; the run is before its first picture and has stored
    /// nothing yet.
    void startRun(const QStringList &sources);
    /// The run now renders the picture at this position of its list.
    void setTurn(qsizetype position) { m_turn = position; }
    /// Ends the run: every store is allowed again, but for the protected files.
    void endRun();
    /// Files no store may replace at all, the current source included (the batch command
    /// protects its inputs unless told otherwise); empty, as for the window, by default.
    void setProtected(const QStringList &paths);

    /// Files that the parts of the run before this one store (the shards of a batch before this
    /// shard): a picture that maps to one of them is refused as one the run has stored, so that
    /// the parts together store what one run would, and never two results under one name.
    void setStoredBefore(const QStringList &paths);

    /// Why a store must not replace the file at the path; empty when it may.
    QString refusalOfStore(const QString &path, const SessionLog &log) const;
    /// The run stored a file at the path: a later picture that maps to it is refused.
    void noteStored(const QString &path);

private:
    /// A file as the system knows it, whatever name reaches it.
    struct FileId {
        dev_t device;
        ino_t inode;
        auto operator<=>(const FileId &) const = default;
    };

    QHash<QString, qsizetype> m_lastTurn; ///< each source's last position in the run's list
    qsizetype m_turn = -1;
    QSet<QString> m_protected;
    QSet<QString> m_storedBefore;
    std::set<FileId> m_stored;
};

} // namespace orvell::engine
