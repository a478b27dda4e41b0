#include "datetime.h"

#include <QRegularExpression>

namespace orvell::platform {

namespace {

// The long time pattern without its time-zone field ("h:mm:ss AP t" gives "h:mm:ss AP").
QString longTimeWithoutZone(const QLocale &locale)
{
    static const QRegularExpression zoneField(QStringLiteral("\\s*\\bt+\\b\\s*"));
    return locale.timeFormat(QLocale::LongFormat).replace(zoneField, QStringLiteral(" ")).trimmed();
}

} // namespace

QString generalDateTime(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), longTimeWithoutZone(locale));
}

QString nowText()
{
    return generalDateTime(QDateTime::currentDateTime());
}

} // namespace orvell::platform
