/*
 * Looks for a named file in two folders fixed relative to the program and returns the first match
 * as a cleaned native path, or an empty text.
 */
#include "helpfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/paths.h"

namespace orvell::platform {

QString locateHelpFile(const QString &fileName, const QString &programFolder)
{
    const QString shared =
        joinPath(joinPath(joinPath(programFolder, QStringLiteral("..")), QStringLiteral("share")),
                 QStringLiteral("orvell"));
    for (const QString &folder : {programFolder, shared}) {
        const QString candidate = joinPath(folder, fileName);
        // isFile turns down a folder of that name. Cleaning then folds the step up:
        // /opt/bin/../share/orvell/x becomes /opt/share/orvell/x.
        if (QFileInfo(candidate).isFile())
            return QDir::toNativeSeparators(QDir::cleanPath(candidate));
    }
    return {};
}

QString locateHelpFile(const QString &fileName)
{
    return locateHelpFile(fileName, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

} // namespace orvell::platform
