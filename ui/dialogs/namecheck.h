#pragma once

#include <QString>

#include "platform/paths.h"

namespace orvell::ui {

/// The boxes that refuse a typed name, each with its own message.
enum class NamePlace {
    FileDialogName, ///< the name box of a file dialog
    DestinationBox, ///< the main window's destination folder box
    RootNameBox,    ///< the main window's root name box
};

/// Shows the place's refusal: the text exactly as typed followed by the place's suffix, under the
/// place's title, with the exclamation icon.
void reportBadName(NamePlace place, const QString &text);

} // namespace orvell::ui
