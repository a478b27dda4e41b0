#include "picturelist.h"

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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
    if (!opened)
        throw ListFault{QStringLiteral("--files-from ") + name + QStringLiteral(": ") + file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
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

QStringList picturesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (settings::isPictureName(path))
            found.append(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void addPicture(const QString &name, bool recursive, QStringList &pictures)
{
    if (!QFileInfo(name).isDir()) {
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
