/*
 * Answers a run's questions from the window's controls and shows its progress there. The controls
 * are looked up once by name and then read live, so each answer reflects their state at the time
 * of the call. The run works in the same thread as the window, so painting and input need explicit
 * calls while it lasts.
 */
#include "windowfrontend.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "kit/picbuf.h"
#include "platform/messagebox.h"
#include "ui/dialogs/abortrequest.h"
#include "ui/main/panelform.h"
#include "ui/main/pickers.h"

namespace orvell::ui {

namespace {

// The list position the box stands at; a text typed over the entry counts as no position.
int selectedPosition(const QComboBox &box)
{
    // Typing may leave currentIndex() unchanged: if entry 2 reads 16 and the user types 20 over
    // it, the index can still be 2, but the texts differ and the result is -1.
    const int index = box.currentIndex();
    return index >= 0 && box.itemText(index) == box.currentText() ? index : -1;
}

} // namespace

WindowFrontEnd::WindowFrontEnd(PanelForm &form)
    : m_form(form)
    , m_list(form.control<QListWidget>("List1"))
    , m_savFormat(form.control<QComboBox>("SavFormat"))
    , m_renderColors(form.control<QComboBox>("RenderColors"))
    , m_loadErrorTrap(form.control<QCheckBox>("LoadErrorTrap"))
    , m_saveErrorTrap(form.control<QCheckBox>("SaveErrorTrap"))
    , m_statusBox(form.control<QLineEdit>("StatusBox"))
    , m_picInfo(form.control<QLineEdit>("PicInfo"))
    , m_pictureFrame(form.control<kit::PicBuf>("PictureFrame"))
{}

WindowFrontEnd::~WindowFrontEnd()
{
    closeAbortWindow();
}

int WindowFrontEnd::listedPictureCount() const
{
    return m_list->count();
}

engine::ListChoice WindowFrontEnd::outputFormat() const
{
    // This list allows no typing, so its index can be used without the check that colourCount()
    // needs.
    return {m_savFormat->currentText(), m_savFormat->currentIndex()};
}

engine::ListChoice WindowFrontEnd::colourCount() const
{
    return {m_renderColors->currentText(), selectedPosition(*m_renderColors)};
}

void WindowFrontEnd::setColourCountText(const QString &text)
{
    m_renderColors->setEditText(text);
}

bool WindowFrontEnd::haltOnLoadError() const
{
    return m_loadErrorTrap->isChecked();
}

bool WindowFrontEnd::haltOnSaveError() const
{
    return m_saveErrorTrap->isChecked();
}

void WindowFrontEnd::showReport(const QString &text)
{
    m_statusBox->setText(text);
}

void WindowFrontEnd::showStatus(const QString &text)
{
    // Shares its line with showReport(), so whichever is called later replaces the other's text.
    m_statusBox->setText(text);
}

void WindowFrontEnd::showPictureInfo(const QString &text)
{
    m_picInfo->setText(text);
}

void WindowFrontEnd::showPicture(const kit::PictureBuffer &buffer)
{
    m_pictureFrame->redraw(buffer);
}

void WindowFrontEnd::showEmptied(const kit::PictureBuffer &buffer)
{
    m_pictureFrame->showEmptied(buffer);
}

void WindowFrontEnd::showMessage(const QString &text, platform::MessageIcon icon, const QString &title)
{
    platform::showMessageBox(text, icon, title);
}

void WindowFrontEnd::repaintWindow()
{
    // repaint() draws at once, where update() would wait for the event loop.
    m_form.repaint();
}

void WindowFrontEnd::setBusy(bool busy)
{
    // Qt stacks override cursors, so each call with true needs one with false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WindowFrontEnd::openAbortWindow()
{
    // Removes an earlier window first, so there are never two.
    closeAbortWindow();
    m_abortWindow = new AbortRequest;
    m_abortWindow->show();
}

void WindowFrontEnd::repaintAbortWindow()
{
    if (m_abortWindow)
        m_abortWindow->repaint();
}

void WindowFrontEnd::closeAbortWindow()
{
    // Deleting null does nothing, so this may be called when no window is open.
    delete m_abortWindow.data();
}

void WindowFrontEnd::letEventsThrough()
{
    // Handles pending events and returns; a click on Quit takes effect here, and other handlers
    // may run inside the run's own call.
    QCoreApplication::processEvents();
}

bool WindowFrontEnd::askPaletteSaveName()
{
    return PickPaletteSaveName(&m_form);
}

void WindowFrontEnd::askLogFile()
{
    PickLogFile(&m_form);
}

} // namespace orvell::ui
