#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace orvell::test {

/// The "Abort Process" button of the open abort window; nullptr when none is open.
QPushButton *openAbortButton();

/// Clicks "Abort Process" at the run's next opening to events.
void clickAbortAtNextOpening();

/// Calls the action once, when the line first shows the text.
void whenShown(QLineEdit *line, const QString &text, const std::function<void()> &action);

/// The lines of a session log file, without their CR LF; empty when it cannot be read.
QStringList logFileLines(const QString &path);

} // namespace orvell::test
