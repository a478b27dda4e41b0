#pragma once

#include <cstdint>

#include <QStringList>

#include "ui/main/panelform.h"

namespace orvell::platform {
class HelpViewer;
}

namespace orvell::ui {

class HelpKey;
class SourceList;

/// ORVELL's main window. Creating it runs the start-up sequence once: the help file is named, the
/// two lists are filled, every setting the window owns gets its default and the first caption
/// line is shown; then the handlers are connected. The engine reaches the window's controls
/// through engine::panelControls().
class Panel : public PanelForm {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);
    ~Panel() override;

    /// The help file F1 opens, as named at start-up (a bare file name).
    const QString &helpFile() const { return m_helpFile; }
    /// The lines the caption cycle shows in turn.
    const QStringList &captionLines() const { return m_captionLines; }
    int captionIndex() const { return m_captionIndex; }
    int captionTicks() const { return m_captionTicks; }

    /// One tick of the caption timer: line 0 stays for seven ticks, every other line for one.
    void advanceCaption();

    /// The help viewer F1 opened last; nullptr before the first F1.
    platform::HelpViewer *helpViewer() const;

    /// Lists the pictures among `paths` as if they had been picked (the files named on the
    /// command line); false when none of them is a picture.
    bool takeSourcePictures(const QStringList &paths);

private:
    void fillEngineControls();
    void startUp();
    void defaultProcessAndNaming();
    void defaultFormat();
    void defaultColours();
    void defaultPaths();
    void showFirstCaption();
    void connectHandlers();

    QString m_helpFile;
    QStringList m_captionLines;
    std::int16_t m_captionIndex = 0;
    std::int16_t m_captionTicks = 0;
    HelpKey *m_helpKey = nullptr;
    SourceList *m_sources = nullptr;
};

} // namespace orvell::ui
