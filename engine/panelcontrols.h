#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace orvell::kit {
class PicBuf;
}

namespace orvell::engine {

/// The main window's controls that the engine reads and writes by name. The main window fills
/// this at start-up, so the engine never includes the window and tests can build the controls alone.
struct PanelControls {
    QWidget *window = nullptr;
    QListWidget *List1 = nullptr;
    QComboBox *SavFormat = nullptr;
    QComboBox *RenderColors = nullptr;
    QCheckBox *LoadErrorTrap = nullptr;
    QCheckBox *SaveErrorTrap = nullptr;
    QLineEdit *StatusBox = nullptr;
    QLineEdit *PicInfo = nullptr;
    QLineEdit *DestPathBox = nullptr;
    kit::PicBuf *PictureFrame = nullptr;
    kit::PicBuf *ScratchFrame = nullptr;
};

/// The one set of control pointers of the process.
PanelControls &panelControls();

} // namespace orvell::engine
