#pragma once

#include <QWidget>

#include "ui/dialogs/dialogcontrol.h"

class QButtonGroup;
class QTimer;

namespace orvell::ui {

/// The main window as it is defined, before start-up: every control in its place, caption
/// "Hueloom", the light grey face, the icon, the keyboard order, the help topics and the
/// running caption timer.
///
/// The window is laid out in twips at 15 a pixel in the fixed dialog font. When a caption does not
/// fit its control in that font, the whole window is enlarged by one factor.
class PanelForm : public QWidget {
    Q_OBJECT

public:
    explicit PanelForm(QWidget *parent = nullptr);

    /// The factor by which the window is enlarged over its size in twips; 1 when every caption fits.
    double layoutScale() const { return m_scale; }

    /// The colour process options RendOpt0 to RendOpt4, each with the digit of its name as id.
    QButtonGroup *renderOptions() const { return m_renderOptions; }
    /// The naming options NameOpt1 and NameOpt2, each with the digit of its name as id.
    QButtonGroup *nameOptions() const { return m_nameOptions; }
    /// The caption timer.
    QTimer *barkerclock() const { return m_barkerclock; }

    /// The control of that name and kind; the names are those of the window's layout. A name
    /// the layout lacks, or a control of another kind, ends the program in every build.
    template <class T> T *control(const char *name) const
    {
        return ofKind<T>(findChild<QWidget *>(QString::fromUtf8(name)), name);
    }

private:
    void setFace();
    void createControls();
    void setInitialStates();
    void groupOptions();
    void fitCaptions();
    void placeControls(double scale);
    /// How much larger the controls must be, over their present size, for every caption to fit.
    double enlargementToFitCaptions() const;
    void setKeyboardOrder();
    void assignHelpTopics();

    double m_scale = 1.0;
    QButtonGroup *m_renderOptions = nullptr;
    QButtonGroup *m_nameOptions = nullptr;
    QTimer *m_barkerclock = nullptr;
};

} // namespace orvell::ui
