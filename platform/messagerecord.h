#pragma once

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

} // namespace orvell::platform
