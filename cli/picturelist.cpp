#include "picturelist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QFile>

#include "platform/filenames.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

namespace {

/// A problem with the list that keeps the run from starting.
struct ListFault {
    QString text;
};

QByteArray readAll(const QString &name, std::FILE *input)
{
    QFile file(name);
    const bool opened =
        name == QStringLiteral("-") ? file.open(input, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError)
        throw ListFault{QStringLiteral("--files-from ") + name + QStringLiteral(": ") + file.errorString()};
    return bytes;
}

// One name a line, or a NUL after each; names keep their bytes as the file system does.
QStringList namesIn(const QByteArray &bytes, bool nullSeparated)
{
    QStringList names;
    for (const QByteArray &name : bytes.split(nullSeparated ? '\0' : '\n'))
        if (!name.isEmpty())
            names.append(platform::nameFromBytes(name));
    return names;
}

// Hidden entries are passed over, and hidden folders not entered, as a listing leaves them out.
bool isHidden(const std::filesystem::path &entry)
{
    return entry.filename().native().starts_with('.');
}

// Through the names' bytes, so that a picture whose name is not UTF-8 can still be opened.
QStringList picturesBelow(const QString &folder)
{
    QStringList found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(platform::systemPath(folder), error);
    for (const auto end = std::filesystem::recursive_directory_iterator(); !error && entries != end;
         entries.increment(error)) {
        if (isHidden(entries->path())) {
            entries.disable_recursion_pending();
            continue;
        }
        const QString path = platform::nameFromBytes(entries->path().native());
        if (entries->is_regular_file(error) && settings::isPictureName(path))
            found.append(path);
    }
    if (error)
        throw ListFault{folder + QStringLiteral(": ") + QString::fromStdString(error.message())};
    std::sort(found.begin(), found.end());
    return found;
}

void addPicture(const QString &name, bool recursive, QStringList &pictures)
{
    std::error_code error;
    if (!std::filesystem::is_directory(platform::systemPath(name), error)) {
        pictures.append(name);
        return;
    }
    if (!recursive)
        throw ListFault{name + QStringLiteral(" is a folder; --recursive (-r) takes the pictures in it")};
    pictures.append(picturesBelow(name));
}

} // namespace

PictureList gatherPictures(const BatchOptions &options, std::FILE *input)
{
    PictureList list;
    try {
        QStringList names = options.pictures;
        if (!options.filesFrom.isEmpty())
            names.append(namesIn(readAll(options.filesFrom, input), options.nullSeparated));
        for (const QString &name : names)
            addPicture(name, options.recursive, list.pictures);
    } catch (const ListFault &fault) {
        list.error = fault.text;
    }
    return list;
}

} // namespace orvell::cli
