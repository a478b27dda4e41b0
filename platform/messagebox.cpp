/*
 * Shows a message to the user, or passes it to a replacement handler. Both ways start from the
 * same record, with the title already settled, so a handler sees the title the real box would
 * carry. The handler is one process-wide value, and an empty one means the real box.
 */
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orvell::platform {

namespace {

const QString kApplicationTitle = QStringLiteral("ORVELL");

MessageBoxHandler &installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: return QMessageBox::NoIcon;
    }
    // Reached only by a value outside the enumeration, since the switch covers each named icon.
    return QMessageBox::NoIcon;
}

void showRealBox(const MessageRecord &record)
{
    QString shown = record.text;
    // The pair must go first: replacing single carriage returns before it would turn "a\r\nb" into
    // two line breaks. Only this copy changes; the record keeps the text as given.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(qtIcon(record.icon), record.title, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    // A plain captioned button, like those of every other window.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

} // namespace

void showMessageBox(const QString &text, MessageIcon icon, const QString &title)
{
    const MessageRecord record{text, icon, title.isEmpty() ? kApplicationTitle : title};
    if (installedHandler())
        installedHandler()(record);
    else
        showRealBox(record);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace orvell::platform
