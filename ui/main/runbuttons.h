#pragma once

#include <QObject>

namespace orvell::ui {

class PanelForm;
class SourceList;

/// The main window's buttons that start or end work: "Select Files...", "Select Destination...",
/// "Begin Rendering" and "Quit".
class RunButtons : public QObject {
    Q_OBJECT

public:
    RunButtons(PanelForm &form, SourceList &sources);

private:
    void pickSourceFiles();
    void beginRendering();
    void runFramedByLog();

    PanelForm &m_form;
    SourceList &m_sources;
};

} // namespace orvell::ui
