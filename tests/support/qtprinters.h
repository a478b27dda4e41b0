#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

// Readable Qt strings in test failure messages; a carriage return shows as \r.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << QString(text).replace(u'\r', QStringLiteral("\\r")).toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}
