/*
 * Answers a run from plain fields that start at the default list entries, and passes its reports
 * and messages to optional callbacks.
 */
#include "plainfrontend.h"

#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::engine {

PlainFrontEnd::PlainFrontEnd()
    : format{settings::savFormatEntries().at(settings::kDefaultFormatPosition),
             settings::kDefaultFormatPosition}
    , colours{settings::renderColorsEntries().at(settings::kDefaultColoursPosition),
              settings::kDefaultColoursPosition}
{}

ListChoice PlainFrontEnd::entryOf(const QStringList &entries, const QString &text)
{
    // The match is exact; a text not in the list gets -1, which the colour process reads as a
    // typed count.
    return {text, int(entries.indexOf(text))};
}

void PlainFrontEnd::setColourCountText(const QString &text)
{
    colours = entryOf(settings::renderColorsEntries(), text);
}

void PlainFrontEnd::showReport(const QString &text)
{
    // Calling an empty std::function throws, so without a callback the text is dropped.
    if (onReport)
        onReport(text);
}

void PlainFrontEnd::showMessage(const QString &text, platform::MessageIcon icon, const QString &title)
{
    if (onMessage)
        onMessage({text, icon, title});
}

} // namespace orvell::engine
