#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace orvell::platform {

/// A moment in the system's general form: the locale's short date, a blank and its long time
/// without the time-zone name (en_US: "12/21/95 2:30:15 PM").
QString generalDateTime(const QDateTime &moment, const QLocale &locale = QLocale::system());

/// The current date and time in the general form.
QString nowText();

} // namespace orvell::platform
