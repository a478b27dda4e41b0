/*
 * Declares the window's side of the interface through which the engine's runs ask for choices and
 * show progress, so the engine needs no knowledge of widgets. It borrows the form's controls and
 * owns just the abort window.
 */
#pragma once

#include <QPointer>

#include "engine/runfrontend.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace orvell::kit {
class PicBuf;
}

namespace orvell::ui {

class AbortRequest;
class PanelForm;

/// The main window as the runs see it: its controls give the choices, its status line, picture
/// information line and preview show the run, its dialogs and boxes are modal over it.
class WindowFrontEnd : public engine::RunFrontEnd {
public:
    // The form must already hold the named controls, and must outlive this object, which keeps
    // pointers to them.
    explicit WindowFrontEnd(PanelForm &form);
    ~WindowFrontEnd() override;
    // Copying is off because two copies would share one abort window, and each destructor would
    // delete it.
    WindowFrontEnd(const WindowFrontEnd &) = delete;
    WindowFrontEnd &operator=(const WindowFrontEnd &) = delete;

    int listedPictureCount() const override;
    engine::ListChoice outputFormat() const override;
    engine::ListChoice colourCount() const override;
    void setColourCountText(const QString &text) override;
    bool haltOnLoadError() const override;
    bool haltOnSaveError() const override;

    void showReport(const QString &text) override;
    void showStatus(const QString &text) override;
    void showPictureInfo(const QString &text) override;
    void showPicture(const kit::PictureBuffer &buffer) override;
    void showEmptied(const kit::PictureBuffer &buffer) override;
    void showMessage(const QString &text, platform::MessageIcon icon, const QString &title) override;
    void repaintWindow() override;
    void setBusy(bool busy) override;

    void openAbortWindow() override;
    void repaintAbortWindow() override;
    void closeAbortWindow() override;
    void letEventsThrough() override;

    bool askPaletteSaveName() override;
    void askLogFile() override;

private:
    PanelForm &m_form;
    // These pointers are set once in the constructor and never deleted here.
    QListWidget *m_list;
    QComboBox *m_savFormat;
    QComboBox *m_renderColors;
    QCheckBox *m_loadErrorTrap;
    QCheckBox *m_saveErrorTrap;
    QLineEdit *m_statusBox;
    QLineEdit *m_picInfo;
    kit::PicBuf *m_pictureFrame;
    // Created without a parent, so this class has to delete it. The pointer turns null by itself
    // when the window is destroyed, which is what repaintAbortWindow() tests.
    QPointer<AbortRequest> m_abortWindow;
};

} // namespace orvell::ui
