#pragma once

#include <QObject>

namespace orvell::ui {

class Panel;
class SourceList;

/// The main window's buttons that start or end work: "Select Files...", "Select Destination...",
/// "Begin Rendering" and "Quit".
class RunButtons : public QObject {
    Q_OBJECT

public:
    RunButtons(Panel &panel, SourceList &sources);

private:
    void pickSourceFiles();
    void beginRendering();
    void runFramedByLog();

    Panel &m_panel;
    SourceList &m_sources;
};

} // namespace orvell::ui
