#pragma once

#include <span>

#include <QRect>
#include <QSize>

#include "ui/dialogs/windowlook.h"

namespace orvell::ui {

/// What a control of the main window is; each kind maps to one Qt widget.
enum class ControlKind {
    RaisedPanel,   ///< 3-D panel, raised
    SunkenPanel,   ///< 3-D panel, sunken
    WhitePanel,    ///< 3-D panel, sunken, white inside
    Frame,         ///< 3-D frame with a caption
    OptionButton,  ///< 3-D option button
    CommandButton, ///< push button, neither default nor cancel
    CheckBox,
    Label,
    RightLabel,  ///< label with its text right-aligned
    TextBox,     ///< editable single-line text box
    DisplayLine, ///< borderless text box that only the program writes
    ListBox,
    DropDownList,  ///< combo box without typing
    ComboBox,      ///< combo box with typing and a drop-down list
    ScrollBar,     ///< horizontal scroll bar
    Line,          ///< horizontal line
    PictureBuffer, ///< kit::PicBuf
};

/// A position and size in twips, relative to the control's container.
using TwipRect = Twips;

/// One control of the main window as the window defines it, before start-up.
struct ControlRow {
    const char *name;
    ControlKind kind;
    const char *caption;
    const char *container; ///< "Panel" for the window itself
    TwipRect twips;
    bool checked = false; ///< check boxes checked and option buttons selected as defined
};

inline constexpr const char *kWindowName = "Panel";
/// The client area of the window and where its frame first appears on the screen.
inline constexpr TwipRect kWindowTwips{1365, 1395, 7080, 6015};

/// Every control of the main window, containers before what they hold; later rows lie on top of
/// earlier ones in the same container.
std::span<const ControlRow> panelLayout();

/// The controls the Tab key visits, in order.
std::span<const char *const> panelTabOrder();

/// Twips to pixels, with the whole window enlarged by scale. Edges are rounded, not sizes, so
/// controls that touch in twips touch in pixels.
QRect toPixels(const TwipRect &twips, double scale = 1.0);
/// Where a control lies in pixels; a line, which has no height, is one pixel high.
QRect controlPixels(const ControlRow &row, double scale = 1.0);
QSize clientPixels(double scale = 1.0);

} // namespace orvell::ui
