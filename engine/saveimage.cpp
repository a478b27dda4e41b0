#include "saveimage.h"

#include <filesystem>
#include <new>
#include <optional>
#include <set>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSet>
#include <QStringList>

#include "engine/errorpolicy.h"
#include "engine/panelcontrols.h"
#include "engine/reportstatus.h"
#include "engine/runfailure.h"
#include "engine/sessionlog.h"
#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/picbuf.h"
#include "platform/filenames.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"

namespace orvell::engine {

namespace {

constexpr int kExtensionLength = 4;

QStringList &pendingSources()
{
    static QStringList paths;
    return paths;
}

// Kept in comparable form, so a long run checks each store in constant time.
QSet<QString> &protectedSources()
{
    static QSet<QString> paths;
    return paths;
}

// Names are compared as the bytes the system holds, so names that are not UTF-8 stay apart.
QString comparablePath(const QString &path)
{
    const std::filesystem::path bytes(platform::systemPath(path));
    std::error_code error;
    std::filesystem::path comparable = std::filesystem::weakly_canonical(bytes, error);
    if (error)
        comparable = std::filesystem::absolute(bytes, error).lexically_normal();
    return platform::nameFromBytes(comparable.native());
}

// A file as the system knows it, whatever name reaches it.
struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId &) const = default;
};

std::optional<FileId> fileIdOf(const QString &path)
{
    struct stat info {};
    if (::stat(platform::systemPath(path).c_str(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

std::set<FileId> &storedThisRun()
{
    static std::set<FileId> files;
    return files;
}

bool replacesPendingSource(const QString &path)
{
    const QString target = comparablePath(path);
    for (const QString &source : pendingSources())
        if (comparablePath(source) == target)
            return true;
    return false;
}

// Why the store must not replace the file at the path; empty when it may.
QString refusalOfStore(const QString &path)
{
    // A store that creates a new file cannot replace any source.
    const std::optional<FileId> existing = fileIdOf(path);
    if (!existing)
        return {};
    if (storedThisRun().contains(*existing))
        return QStringLiteral(" was already stored by this run");
    if (isSessionLogFile(path))
        return QStringLiteral(" would replace the session log");
    if (replacesPendingSource(path))
        return QStringLiteral(" is a source picture still to be rendered");
    if (protectedSources().contains(comparablePath(path)))
        return QStringLiteral(" would replace a source picture");
    return {};
}

QString outputName()
{
    settings::BatchSettings &s = settings::batchSettings();
    if (s.NamingMode == 1)
        return s.RootName + s.SerialText + s.SaveExt;
    if (s.FileName.size() < kExtensionLength)
        throw RunFailure(QStringLiteral("Name too short to keep: ") + s.FileName);
    s.BaseName = platform::withoutExtension(s.FileName);
    return s.BaseName + s.SaveExt;
}

void store(const QString &path)
{
    const settings::BatchSettings &s = settings::batchSettings();
    report(QStringLiteral("Saving ") + s.OutName);
    if (const QString reason = refusalOfStore(path); !reason.isEmpty())
        throw RunFailure(QStringLiteral("Not saved: ") + s.OutName + reason);
    kit::imkStore(platform::systemPath(path), panelControls().PictureFrame->image(), s.FormatCode,
                  s.CompressCode);
    if (const std::optional<FileId> stored = fileIdOf(path))
        storedThisRun().insert(*stored);
}

} // namespace

QString serialText(qint64 number)
{
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(5, u'0');
    return number < 0 ? u'-' + digits : digits;
}

void setPendingSources(const QStringList &paths)
{
    pendingSources() = paths;
}

void setProtectedSources(const QStringList &paths)
{
    protectedSources().clear();
    for (const QString &source : paths)
        protectedSources().insert(comparablePath(source));
}

void forgetStoredFiles()
{
    storedThisRun().clear();
}

void SaveImage()
{
    settings::BatchSettings &s = settings::batchSettings();
    const PanelControls &controls = panelControls();
    s.SaveExt = u'.' + controls.SavFormat->currentText();
    s.OutName = outputName();
    if (!platform::isEntryName(s.OutName))
        throw RunFailure(QStringLiteral("Not saved: ") + s.OutName +
                         QStringLiteral(" would leave the destination folder"));
    const QString path = platform::joinPath(s.DestPath, s.OutName);
    s.FormatCode = std::int16_t(settings::formatCodeOfPosition(controls.SavFormat->currentIndex()));
    settings::SetCompression();

    try {
        store(path);
    } catch (const kit::KitError &error) {
        reportError(QString::fromStdString(error.what()));
        haltIfChecked(controls.SaveErrorTrap, QStringLiteral("ERROR SAVING: ") + s.OutName);
    } catch (const RunFailure &failure) {
        reportError(failure.text());
    } catch (const std::bad_alloc &) {
        reportError(QStringLiteral("Out of memory"));
    }
}

} // namespace orvell::engine
