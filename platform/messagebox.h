#pragma once

#include <functional>

#include <QString>

#include "platform/messagerecord.h"

namespace orvell::platform {

/// Shows a modal message box with an OK button and waits for it; a box without a title of its
/// own is titled "ORVELL". A carriage return in the text starts a new line.
void showMessageBox(const QString &text, MessageIcon icon = MessageIcon::Exclamation,
                    const QString &title = {});

using MessageBoxHandler = std::function<void(const MessageRecord &)>;

/// Puts a handler in place of the real box (tests record the boxes this way); an empty handler
/// brings the real box back. Returns the handler it replaces.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace orvell::platform
