#include "namecheck.h"

#include "platform/messagebox.h"
#include "platform/paths.h"

namespace orvell::ui {

namespace {

// The separator of this system passes and the other platform's slash is refused in its place.
QString forbiddenCharacters()
{
    return QStringLiteral(";> ,+|") + platform::foreignSeparator();
}

} // namespace

bool HasBadNameChars(const QString &text)
{
    static const QString forbidden = forbiddenCharacters();
    for (const QChar c : text) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}

void reportBadName(NamePlace place, const QString &text)
{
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
