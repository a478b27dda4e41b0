/*
 * Fills the source list from a pick or from dropped files, keeping the widget, the count label and
 * the batch settings in step. Dropped data is reduced to local paths, then to existing pictures,
 * and goes through the same listing as a pick.
 */
#include "sourcelist.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "engine/runcontrol.h"
#include "platform/filenames.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"
#include "ui/main/panelform.h"

namespace orvell::ui {

namespace {

QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // A name holding %E9 yields the single byte E9, which decoding as UTF-8 would lose. Addresses
    // that are not local files are skipped.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) // the name's own bytes, which need not be UTF-8
            paths.append(platform::nameFromBytes(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
    return paths;
}

} // namespace

QStringList picturesAmong(const QStringList &paths)
{
    QStringList pictures;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Missing files and folders fail isFile(), even a folder with a picture extension. Only
        // the name is tested, not the contents, and duplicates are kept.
        if (info.isFile() && settings::isPictureName(info.fileName()))
            pictures.append(QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    return pictures;
}

SourceList::SourceList(PanelForm &form, const engine::RunControl &runs)
    : QObject(&form)
    , m_form(form)
    , m_runs(runs)
{
    auto *list = m_form.control<QListWidget>("List1");
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    // In a Qt scroll area drag events reach the viewport, not the list itself, so the filter sits
    // there.
    list->viewport()->installEventFilter(this);
}

void SourceList::showChosenSources()
{
    settings::BatchSettings &s = settings::batchSettings();
    auto *list = m_form.control<QListWidget>("List1");
    list->clear();
    for (const QString &entry : std::as_const(s.SourceFiles)) {
        const platform::SplitPath parts = platform::splitAtLastSeparator(entry);
        // An entry without a folder leaves SourcePath as it was.
        if (!parts.folder.isEmpty())
            s.SourcePath = parts.folder;
        list->addItem(platform::shownText(parts.name));
    }
    s.FileCount = std::int32_t(s.SourceFiles.size());
    // Three sources show as (3); an empty SourceFiles shows (0).
    m_form.control<QLabel>("PicNumber")
        ->setText(QLatin1Char('(') + QString::number(s.FileCount) + QLatin1Char(')'));
}

bool SourceList::takePictures(const QStringList &paths)
{
    const QStringList pictures = picturesAmong(paths);
    // Tested before the settings are touched; otherwise the new pictures replace the old selection
    // and are not added to it.
    if (pictures.isEmpty())
        return false;
    settings::batchSettings().SourceFiles = pictures;
    showChosenSources();
    return true;
}

bool SourceList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    // Checked anew for enter, move and drop, since a run may start during the drag.
    const bool welcome = !m_runs.running() && !picturesAmong(localPaths(drop->mimeData())).isEmpty();
    if (!welcome) {
        drop->ignore();
        return true;
    }
    // Copy tells the drag's origin that its files stay where they are.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        takePictures(localPaths(drop->mimeData()));
    return true;
}

} // namespace orvell::ui
