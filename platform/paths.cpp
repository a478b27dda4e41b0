/*
 * Builds, splits and checks path texts purely as text, without asking the file system. The two
 * separator functions hold the platform difference, and the other functions are written in terms
 * of them.
 */
#include "paths.h"

namespace orvell::platform {

QChar pathSeparator()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QChar foreignSeparator()
{
    return pathSeparator() == u'/' ? u'\\' : u'/';
}

bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(pathSeparator());
}

QString joinPath(const QString &folder, const QString &tail)
{
    // An empty folder leaves the tail untouched, so an absolute tail stays absolute. Otherwise its
    // leading separators go: "a/" and "//b" give "a/b".
    if (folder.isEmpty())
        return tail;
    QString rest = tail;
    while (rest.startsWith(pathSeparator()))
        rest.remove(0, 1);
    if (endsWithSeparator(folder))
        return folder + rest;
    return folder + pathSeparator() + rest;
}

bool holdsPathStep(const QString &stem)
{
    // Two dots count anywhere, so the stem "a..b" is refused here although isEntryName accepts it.
    return stem.contains(pathSeparator()) || stem.contains(foreignSeparator()) ||
           stem.contains(QStringLiteral(".."));
}

bool isEntryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(pathSeparator()) && !name.contains(foreignSeparator()) &&
           name != u'.' && name != QStringLiteral("..");
}

SplitPath splitAtLastSeparator(const QString &entry)
{
    // With no separator the index is -1 and the cut 0, which leaves the folder empty. For
    // "a/b.tif" the cut is 2.
    const qsizetype cut = entry.lastIndexOf(pathSeparator()) + 1;
    return {entry.left(cut), entry.mid(cut)};
}

QString withoutExtension(const QString &name)
{
    constexpr qsizetype kExtensionLength = 4;
    return name.size() > kExtensionLength ? name.chopped(kExtensionLength) : name;
}

bool HasBadNameChars(const QString &text)
{
    // The separator of this system passes and the other platform's slash is refused in its place.
    static const QString forbidden = QStringLiteral(";> ,+|") + foreignSeparator();
    for (const QChar c : text) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}

} // namespace orvell::platform
