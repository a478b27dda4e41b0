#pragma once

#include <span>

class QString;
class QWidget;

namespace orvell::ui {

/// The window's own help topic, also taken for every control without one.
inline constexpr int kWindowHelpTopic = 2010;

/// The dynamic property that holds a control's help topic.
inline constexpr const char *kHelpTopicProperty = "helpTopic";

struct ControlHelpTopic {
    const char *control;
    int topic;
};

/// The controls that carry a help topic, and their topics.
std::span<const ControlHelpTopic> helpTopicTable();

/// The help topic of the named control: its own, or the window's when it has none.
int helpTopicOfControl(const QString &controlName);

/// The help topic for the focused widget. A part that Qt builds inside a control (the text field
/// of a combo box, the viewport of a list) answers for its control; a control without a topic of
/// its own gets the window's, not its container's.
int helpTopicOf(const QWidget *focused);

} // namespace orvell::ui
