#pragma once

#include <QObject>

namespace orvell::ui {

class PanelForm;

/// The main window's buttons that start or end work: "Select Files...", "Select Destination...",
/// "Begin Rendering" and "Quit".
class RunButtons : public QObject {
    Q_OBJECT

public:
    explicit RunButtons(PanelForm &form);

private:
    void pickSourceFiles();
    void beginRendering();
    void runFramedByLog();

    PanelForm &m_form;
};

} // namespace orvell::ui
