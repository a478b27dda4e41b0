/*
 * Helps tests follow and interrupt a run from inside it: they find the abort window, click its
 * button, react to a status line, and read the log afterwards. whenShown supplies the moment, and
 * clickAbortAtNextOpening can serve as its action.
 */
#include "runwatch.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvell::test {

QPushButton *openAbortButton()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "AbortRequest" && w->isVisible())
            return w->findChild<QPushButton *>("AbortButton");
    return nullptr;
}

void clickAbortAtNextOpening()
{
    QPushButton *button = openAbortButton();
    ASSERT_NE(button, nullptr);
    // The click is queued, so this call returns at once and the button reacts only when the event
    // loop is next processed.
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

void whenShown(QLineEdit *line, const QString &text, const std::function<void()> &action)
{
    QObject::connect(line, &QLineEdit::textChanged, line,
                     [text, action, done = false](const QString &now) mutable {
                         if (!done && now == text) {
                             // The flag is set before the action runs, so an action that changes
                             // the line again cannot start itself a second time. Text the line
                             // already shows does not count, only a change to it.
                             done = true;
                             action();
                         }
                     });
}

QStringList logFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The last CR LF would leave an empty entry after the split: "a", CR LF, "b", CR LF must give
    // two lines, not three.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace orvell::test
