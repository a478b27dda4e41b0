#pragma once

#include <QObject>

class QComboBox;
class QRadioButton;

namespace orvell::kit {
class PictureBuffer;
}

namespace orvell::ui {

class PanelForm;

/// Keeps BatchSettings in step with the main window's options: the colour process and its
/// colour-count box, "Load", the four check boxes, the quality bar and the naming options.
///
/// Option handlers run when an option becomes selected, by the user or from code, so selecting
/// an option that is already selected has no further effect.
class OptionHandlers : public QObject {
    Q_OBJECT

public:
    /// "Load" loads the palette into the buffer (ScratchFrame).
    OptionHandlers(PanelForm &form, kit::PictureBuffer &scratch);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectProcessOptions();
    void connectColourCount();
    void connectCheckBoxes();
    void connectQualityBar();
    void connectNamingOptions();

    void processChosen(int mode);
    void loadPalette();
    void colourKey(const QString &text);
    void colourCountEdited(const QString &text);

    PanelForm &m_form;
    kit::PictureBuffer &m_scratch;
    QComboBox *m_colours = nullptr;
    // Kept apart so that the event filter compares pointers only, also while the box is destroyed.
    QObject *m_colourField = nullptr;
    QObject *m_colourList = nullptr;
    QRadioButton *m_toColourCount = nullptr;
};

} // namespace orvell::ui
