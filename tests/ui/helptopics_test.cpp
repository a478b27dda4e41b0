/*
 * Checks how a widget is turned into a help topic number. A widget that has its own entry gives
 * that topic, and an inner part such as a viewport or text field gives the topic of the control it
 * belongs to. Anything else, including no widget, falls back to the window's topic. The lookup by
 * widget and the lookup by name are compared with each other, and the table's names with the
 * controls that exist.
 */
#include "ui/main/helptopics.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "paneltest.h"

namespace orvell::ui::test {
namespace {

TEST_F(PanelTest, HelpTopicOfTheFocusedControl)
{
    // The last rows mark the limit of the search through parents: Label9 lies in a frame with
    // topic 3030 and PictureFrame in a panel with 6070, yet both give the window's 2010.
    // Inheriting from containers would break them.
    const struct {
        const char *name;
        QWidget *widget;
        int topic;
    } cases[] = {
        {"StartFrame", control<QWidget>("StartFrame"), 6050},
        {"GoButtton", control<QWidget>("GoButtton"), 2030},
        {"List1", control<QWidget>("List1"), 2010},
        {"SavFormat", control<QWidget>("SavFormat"), 5020},
        {"NameOpt2", control<QWidget>("NameOpt2"), 6030},
        {"JScroll", control<QWidget>("JScroll"), 5040},
        {"SaveErrorTrap", control<QWidget>("SaveErrorTrap"), 6060},
        {"Panel3D4, a container with a topic", control<QWidget>("Panel3D4"), 6070},
        {"text field inside RenderColors", control<QComboBox>("RenderColors")->lineEdit(), 4040},
        {"viewport inside List1", control<QListWidget>("List1")->viewport(), 2010},
        {"viewport inside the SavFormat list", control<QComboBox>("SavFormat")->view()->viewport(), 5020},
        {"StatusBox, no topic", control<QWidget>("StatusBox"), 2010},
        {"Label9, no topic, not its frame's 3030", control<QWidget>("Label9"), 2010},
        {"PictureFrame, no topic, not its panel's 6070", control<QWidget>("PictureFrame"), 2010},
        {"the window", &panel(), 2010},
        {"no focus at all", nullptr, 2010},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helpTopicOf(c.widget), c.topic);
    }
}

TEST_F(PanelTest, HelpTopicFollowsTheKeyboardFocus)
{
    // The panel must be shown, because focusWidget reports a control only in an active window.
    showPanel();
    for (const char *name : {"StartFrame", "GoButtton", "RenderColors"}) {
        SCOPED_TRACE(name);
        control<QWidget>(name)->setFocus();
        EXPECT_EQ(helpTopicOf(QApplication::focusWidget()), helpTopicOfControl(name));
    }
    // RenderColors was focused last. The fixed number catches an error that both lookups share,
    // which the comparison in the loop would miss.
    EXPECT_EQ(helpTopicOf(QApplication::focusWidget()), 4040);
}

TEST_F(PanelTest, EveryControlOfTheTopicTableIsAControlOfTheWindow)
{
    for (const ControlHelpTopic &entry : helpTopicTable()) {
        SCOPED_TRACE(entry.control);
        // A misspelt name in the table would otherwise go unnoticed, as its control would quietly
        // get the window's topic.
        EXPECT_NE(panel().findChild<QWidget *>(entry.control), nullptr);
    }
    EXPECT_EQ(helpTopicOfControl("Label1"), kWindowHelpTopic);
}

} // namespace
} // namespace orvell::ui::test
