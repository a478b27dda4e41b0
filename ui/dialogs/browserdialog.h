#pragma once

#include <span>

#include <QDialog>
#include <QHash>

#include "ui/dialogs/dialogcontrol.h"
#include "ui/dialogs/filebrowserpanel.h"

namespace orvell::ui {

/// What the five file dialogs have in common: a fixed window of its own colour, centred on the
/// screen, laid out from its table, holding a file browser panel whose OK and Cancel run the
/// dialog's actions. The actions write their results into BatchSettings and close the dialog;
/// closing it through its frame runs neither and writes nothing.
class BrowserDialog : public QDialog {
    Q_OBJECT

public:
    /// The opener's starting values, given after creation and before the dialog is shown: the
    /// name box text, the file list's pattern and the folder the folder list opens.
    void start(const QString &nameText, const QString &pattern, const QString &folder);

    /// Gives the opener's starting values and shows the dialog modally until it closes; returns
    /// QDialog::Accepted after OK, QDialog::Rejected after Cancel or closing through the frame.
    int runModal(const QString &nameText, const QString &pattern, const QString &folder);

protected:
    BrowserDialog(const DialogWindow &window, std::span<const DialogControl> controls,
                  FileBrowserPanel::Style style, FileList::Marks marks, QWidget *parent);

    FileBrowserPanel *panel() const { return m_panel; }

    /// One of the dialog's own controls, by name and kind; see ofKind.
    template <typename Control> Control *control(const char *name) const
    {
        return ofKind<Control>(m_ownControls.value(QString::fromUtf8(name)), name);
    }

    virtual void okAction() = 0;
    virtual void cancelAction() = 0;

    void showEvent(QShowEvent *event) override;

private:
    void makeOwnControls();
    void placeControls(double scale);
    void centreOnScreen();

    Twips m_windowTwips;
    std::span<const DialogControl> m_rows;
    FileBrowserPanel *m_panel = nullptr;
    QHash<QString, QWidget *> m_ownControls;
};

} // namespace orvell::ui
