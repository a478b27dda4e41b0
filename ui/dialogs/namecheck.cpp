/*
 * Turns a refused name into a message box whose suffix and title depend on the box it was typed
 * in. It returns nothing and changes no field, so restoring the old text is left to the caller.
 */
#include "namecheck.h"

#include "platform/messagebox.h"

namespace orvell::ui {

void reportBadName(NamePlace place, const QString &text)
{
    // Without a default case, a NamePlace that has no case here shows no message.
    switch (place) {
    case NamePlace::FileDialogName:
        platform::showMessageBox(text + QStringLiteral(" is an invalid file name."),
                                 platform::MessageIcon::Exclamation, QStringLiteral("Bad File Name"));
        return;
    case NamePlace::DestinationBox:
        platform::showMessageBox(text + QStringLiteral(" is an invalid path name."),
                                 platform::MessageIcon::Exclamation, QStringLiteral("Bad Path Name"));
        return;
    case NamePlace::RootNameBox:
        platform::showMessageBox(text + QStringLiteral(" contains invalid characters."),
                                 platform::MessageIcon::Exclamation, QStringLiteral("Bad Characters:"));
        return;
    }
}

} // namespace orvell::ui
