#pragma once

#include <functional>

#include <QString>

namespace orvell::platform {

enum class MessageIcon { Exclamation, Information, Critical, Question, None };

/// What a message box showed: the text as given, its icon and its title.
struct MessageRecord {
    QString text;
    MessageIcon icon = MessageIcon::Exclamation;
    QString title;

    friend bool operator==(const MessageRecord &, const MessageRecord &) = default;
};

/// Shows a modal message box with an OK button and waits for it; a box without a title of its
/// own is titled "ORVELL". A carriage return in the text starts a new line.
void showMessageBox(const QString &text, MessageIcon icon = MessageIcon::Exclamation,
                    const QString &title = {});

using MessageBoxHandler = std::function<void(const MessageRecord &)>;

/// Puts a handler in place of the real box (tests record the boxes this way); an empty handler
/// brings the real box back. Returns the handler it replaces.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace orvell::platform
