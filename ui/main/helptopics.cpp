/*
 * Maps control names to help topic numbers and finds the topic for the widget that has the focus.
 * PanelForm looks up each layout control by name once and stores the result on the widget as a
 * dynamic property. At F1, HelpKey calls helpTopicOf, which reads those properties and does not
 * search the table again.
 */
#include "helptopics.h"

#include <array>

#include <QString>
#include <QVariant>
#include <QWidget>

namespace orvell::ui {

namespace {

// clang-format off
constexpr std::array kTopics{
    ControlHelpTopic{"List1",             kWindowHelpTopic},
    ControlHelpTopic{"GoButtton",         2030},
    ControlHelpTopic{"StopButton",        2040},
    ControlHelpTopic{"PickSourceButton",  3025},
    ControlHelpTopic{"DestPathBox",       3030},
    ControlHelpTopic{"SaveFrame",         3030},
    ControlHelpTopic{"PickDestButton",    3035},
    ControlHelpTopic{"ProcFrame",         4010},
    ControlHelpTopic{"RendOpt0",          4015},
    ControlHelpTopic{"RendOpt1",          4020},
    ControlHelpTopic{"RendOpt2",          4030},
    ControlHelpTopic{"LoadPaletteButton", 4030},
    ControlHelpTopic{"RendOpt3",          4040},
    ControlHelpTopic{"RenderColors",      4040},
    ControlHelpTopic{"DitherToggle",      4050},
    ControlHelpTopic{"RendOpt4",          4060},
    ControlHelpTopic{"SavFormat",         5020},
    ControlHelpTopic{"CompressToggle",    5030},
    ControlHelpTopic{"JScroll",           5040},
    ControlHelpTopic{"LogToggle",         6020},
    ControlHelpTopic{"OutNameFrame",      6030},
    ControlHelpTopic{"NameOpt1",          6030},
    ControlHelpTopic{"NameOpt2",          6030},
    ControlHelpTopic{"NameRoot",          6040},
    ControlHelpTopic{"StartFrame",        6050},
    ControlHelpTopic{"LoadErrorTrap",     6060},
    ControlHelpTopic{"SaveErrorTrap",     6060},
    ControlHelpTopic{"PreviewToggle",     6070},
    ControlHelpTopic{"Panel3D4",          6070},
};
// clang-format on

} // namespace

std::span<const ControlHelpTopic> helpTopicTable()
{
    return kTopics;
}

int helpTopicOfControl(const QString &controlName)
{
    for (const ControlHelpTopic &entry : kTopics) {
        // The match is exact and case-sensitive, so an entry must spell the layout name letter for
        // letter; a name that differs gets the window's topic without any error.
        if (controlName == QLatin1String(entry.control))
            return entry.topic;
    }
    return kWindowHelpTopic;
}

int helpTopicOf(const QWidget *focused)
{
    for (const QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        // An unset property reads as an invalid QVariant, so the climb passes Qt's inner parts and
        // stops at the first widget given a topic. A null focus skips the loop.
        const QVariant topic = widget->property(kHelpTopicProperty);
        if (topic.isValid())
            return topic.toInt();
    }
    return kWindowHelpTopic;
}

} // namespace orvell::ui
