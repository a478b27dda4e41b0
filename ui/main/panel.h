#pragma once

#include <cstdint>
#include <functional>

#include <QStringList>

#include "engine/runcontext.h"
#include "ui/main/panelform.h"
#include "ui/main/windowfrontend.h"

namespace orvell::platform {
class HelpViewer;
}

namespace orvell::ui {

class HelpKey;
class RunGuard;
class SourceList;

/// ORVELL's main window. Creating it runs the start-up sequence once: the help file is named, the
/// two lists are filled, every setting the window owns gets its default and the first caption
/// line is shown; then the handlers are connected. The window starts every run with its own run
/// context, which the engine sees the window through.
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

    /// What the window's runs keep: the picture buffers, the session log, the run control.
    engine::RunContext &run() { return m_run; }

    /// The user asks to quit: at once when no run is in progress, else at the run's next opening.
    void requestQuit();
    /// Leaves the program: the session log is closed, then the exit function runs.
    void exitProgram();
    /// Replaces the exit function (tests record the exit instead of ending the process); an empty
    /// function brings back the real one. Returns the function it replaces.
    std::function<void()> setExitFunction(std::function<void()> exit);

private:
    void startUp();
    void showStartUpChoices();
    void showFirstCaption();
    void connectHandlers();

    QString m_helpFile;
    QStringList m_captionLines;
    std::int16_t m_captionIndex = 0;
    std::int16_t m_captionTicks = 0;
    HelpKey *m_helpKey = nullptr;
    SourceList *m_sources = nullptr;
    RunGuard *m_runGuard = nullptr;
    WindowFrontEnd m_frontEnd{*this};
    engine::RunContext m_run{m_frontEnd};
    std::function<void()> m_exit;
};

} // namespace orvell::ui
