#pragma once

#include <QObject>

class QLineEdit;

namespace orvell::ui {

class PanelForm;

/// The three typed fields of the main window: NameRoot, StartFrame and DestPathBox. Each edit
/// goes into BatchSettings at once; Enter checks the text, and a field gaining the focus selects
/// its whole text.
class FieldChecks : public QObject {
    Q_OBJECT

public:
    explicit FieldChecks(PanelForm &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rootNameChanged(const QString &text);
    void startNumberChanged(const QString &text);
    void rootNameEntered();
    void startNumberEntered();
    void destinationEntered();
    void chooseSerialNaming();

    PanelForm &m_form;
    QLineEdit *m_rootName = nullptr;
    QLineEdit *m_startNumber = nullptr;
    QLineEdit *m_destination = nullptr;
};

} // namespace orvell::ui
