/*
 * Keeps the design of the main window as constant tables and turns its twips into pixels. One
 * table gives each control its kind, text, container and place, the other the Tab order; callers
 * get both as views and pass rows to controlPixels(). Rows are tied together by name strings
 * alone, so a container or Tab entry must be spelled exactly as in its row, and so must the names
 * by which the rest of the window looks controls up. No widgets are built here.
 */
#include "panellayout.h"

#include <array>

namespace orvell::ui {

namespace {

using K = ControlKind;
// Makes the last field of a row readable; a row that omits it starts unchecked. Among the option
// buttons only RendOpt3 in ProcFrame and NameOpt1 in OutNameFrame carry it, so each group starts
// with one choice.
constexpr bool kChecked = true;

// clang-format off
constexpr std::array kRows{
    // control              kind              caption / text          container       left, top, width, height
    ControlRow{"Panel3D3",          K::RaisedPanel,   "",                     "Panel",        {120, 120, 6855, 5775}},
    ControlRow{"Label1",            K::Label,         "Source Images:",       "Panel3D3",     {120, 120, 1575, 255}},
    ControlRow{"PicNumber",         K::Label,         "",                     "Panel3D3",     {1500, 120, 555, 255}},
    ControlRow{"Label2",            K::Label,         "Destination:",         "Panel3D3",     {4560, 120, 1215, 255}},
    ControlRow{"LoadErrorTrap",     K::CheckBox,      "Load Error Halt?",     "Panel3D3",     {240, 3240, 1815, 255}},
    ControlRow{"PreviewToggle",     K::CheckBox,      "Show Images?",         "Panel3D3",     {240, 3600, 1815, 255}, kChecked},
    ControlRow{"SaveErrorTrap",     K::CheckBox,      "Save Error Halt?",     "Panel3D3",     {4775, 3240, 1800, 270}},
    ControlRow{"LogToggle",         K::CheckBox,      "Keep Log?",            "Panel3D3",     {4775, 3600, 1695, 255}, kChecked},
    ControlRow{"Panel3D4",          K::SunkenPanel,   "",                     "Panel3D3",     {120, 3960, 2415, 1695}},
    ControlRow{"PictureFrame",      K::PictureBuffer, "",                     "Panel3D4",     {60, 60, 2295, 1590}},

    ControlRow{"List1",             K::ListBox,       "",                     "Panel",        {240, 480, 1935, 2370}},
    ControlRow{"PickSourceButton",  K::CommandButton, "Select Files...",      "Panel",        {240, 2880, 1935, 375}},

    ControlRow{"ProcFrame",         K::Frame,         "Process: ",            "Panel",        {2280, 240, 2295, 2070}},
    ControlRow{"RendOpt1",          K::OptionButton,  "To Grey",              "ProcFrame",    {180, 360, 1035, 255}},
    ControlRow{"RendOpt0",          K::OptionButton,  "NOP",                  "ProcFrame",    {1320, 360, 735, 255}},
    ControlRow{"RendOpt2",          K::OptionButton,  "To Palette",           "ProcFrame",    {180, 720, 1215, 255}},
    ControlRow{"LoadPaletteButton", K::CommandButton, "Load",                 "ProcFrame",    {1410, 675, 735, 315}},
    ControlRow{"RendOpt3",          K::OptionButton,  "To # Colors:",         "ProcFrame",    {180, 1080, 1335, 255}, kChecked},
    ControlRow{"DitherToggle",      K::CheckBox,      "Dither",               "ProcFrame",    {420, 1335, 870, 255}, kChecked},
    ControlRow{"RenderColors",      K::ComboBox,      "RenderColors",         "ProcFrame",    {1320, 1320, 855, 300}},
    ControlRow{"RendOpt4",          K::OptionButton,  "Create Palette",       "ProcFrame",    {180, 1680, 1935, 255}},

    ControlRow{"SaveFrame",         K::Frame,         "Save Images As: ",     "Panel",        {2280, 2400, 2295, 1575}},
    ControlRow{"Label9",            K::RightLabel,    "Format:",              "SaveFrame",    {120, 315, 855, 255}},
    ControlRow{"SavFormat",         K::DropDownList,  "",                     "SaveFrame",    {1080, 240, 1095, 300}},
    ControlRow{"CompressToggle",    K::CheckBox,      "Compression",          "SaveFrame",    {600, 600, 1575, 255}, kChecked},
    ControlRow{"Label8",            K::Label,         "JPEG Quality:",        "SaveFrame",    {225, 915, 1950, 255}},
    ControlRow{"QReadout",          K::Label,         "80%",                  "SaveFrame",    {1560, 915, 615, 255}},
    ControlRow{"JScroll",           K::ScrollBar,     "",                     "SaveFrame",    {135, 1200, 2055, 255}},

    ControlRow{"DestPathBox",       K::TextBox,       "",                     "Panel",        {4680, 480, 2175, 285}},
    ControlRow{"PickDestButton",    K::CommandButton, "Select Destination...", "Panel",       {4680, 840, 2175, 375}},

    ControlRow{"OutNameFrame",      K::Frame,         "Naming Controls: ",    "Panel",        {4680, 1320, 2175, 1995}},
    ControlRow{"NameOpt1",          K::OptionButton,  "Keep Same Name",       "OutNameFrame", {240, 240, 1815, 255}, kChecked},
    ControlRow{"NameOpt2",          K::OptionButton,  "Number Serially:",     "OutNameFrame", {240, 600, 1815, 255}},
    ControlRow{"Label4",            K::Label,         "Root Name:",           "OutNameFrame", {120, 960, 1560, 300}},
    ControlRow{"Line1",             K::Line,          "",                     "OutNameFrame", {120, 1200, 1920, 0}},
    ControlRow{"Label7",            K::RightLabel,    "3 Chars only:",        "OutNameFrame", {45, 1335, 1215, 255}},
    ControlRow{"NameRoot",          K::TextBox,       "VRN",                  "OutNameFrame", {1320, 1290, 735, 285}},
    ControlRow{"Label5",            K::RightLabel,    "Start Num:",           "OutNameFrame", {150, 1590, 1095, 255}},
    ControlRow{"StartFrame",        K::TextBox,       "0",                    "OutNameFrame", {1320, 1560, 735, 285}},

    ControlRow{"Panel3D1",          K::RaisedPanel,   "",                     "Panel",        {2760, 4080, 4095, 1095}},
    ControlRow{"Label6",            K::Label,         "Status:",              "Panel3D1",     {240, 120, 2055, 255}},
    ControlRow{"Panel3D2",          K::WhitePanel,    "",                     "Panel3D1",     {120, 360, 3855, 615}},
    ControlRow{"StatusBox",         K::DisplayLine,   "Ready...",             "Panel3D2",     {120, 120, 3615, 255}},
    // 255 high, not 285: at 285 the line would reach two pixels below its panel's lower edge.
    ControlRow{"PicInfo",           K::DisplayLine,   "",                     "Panel3D2",     {120, 360, 3735, 255}},

    ControlRow{"GoButtton",         K::CommandButton, "Begin Rendering",      "Panel",        {2760, 5280, 1935, 495}},
    ControlRow{"StopButton",        K::CommandButton, "Quit",                 "Panel",        {4800, 5280, 1935, 495}},
    ControlRow{"ScratchFrame",      K::PictureBuffer, "",                     "Panel",        {0, 0, 975, 855}},
};

// Holds the controls that take input; StatusBox and PicInfo are left out because only the program
// writes them. The order is independent of the rows: RendOpt0 sits beside RendOpt1 in the window
// but comes last here. A new input control needs an entry in both tables. The literals decay to
// const char *, so the array's type and size follow from the list.
constexpr std::array kTabOrder{
    "List1",    "SavFormat",         "DestPathBox",   "PickDestButton", "PickSourceButton",
    "NameRoot", "StartFrame",        "GoButtton",     "StopButton",     "RendOpt1",
    "RendOpt2", "RendOpt3",          "NameOpt1",      "NameOpt2",       "RenderColors",
    "JScroll",  "LoadPaletteButton", "LoadErrorTrap", "CompressToggle", "DitherToggle",
    "RendOpt4", "PreviewToggle",     "LogToggle",     "SaveErrorTrap",  "RendOpt0",
};
// clang-format on

} // namespace

// The view refers to an array with static storage, so it stays valid for the whole program and
// nothing is copied. One pass from front to back can create the controls, since a row's container
// has already been met.
std::span<const ControlRow> panelLayout()
{
    return kRows;
}

std::span<const char *const> panelTabOrder()
{
    return kTabOrder;
}

// Controls and window both come through here, so they are rounded alike. At scale 1.25 a pixel is
// 12 twips: Label8 runs from 225 to 2175, or 18.75 to 181.25 pixels, so its edges land on 19 and
// 181 and it is 162 wide.
QRect toPixels(const TwipRect &twips, double scale)
{
    return twipsToPixels(twips, scale);
}

QRect controlPixels(const ControlRow &row, double scale)
{
    QRect r = toPixels(row.twips, scale);
    // Line1 is 0 twips high and would otherwise give an empty rectangle. At scale 1 it becomes
    // left 8, top 80, 128 wide and 1 high; the height is set after scaling, so it stays 1 in an
    // enlarged window.
    if (row.kind == ControlKind::Line)
        r.setHeight(1);
    return r;
}

QSize clientPixels(double scale)
{
    // Measured from 0, 0 because the left and top of kWindowTwips are a place on the screen and
    // must not enter the rounding. At scale 1, with 15 twips to a pixel, 7080 by 6015 twips give
    // 472 by 401 pixels.
    return toPixels({0, 0, kWindowTwips.width, kWindowTwips.height}, scale).size();
}

} // namespace orvell::ui
