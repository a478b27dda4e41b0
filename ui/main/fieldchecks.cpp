#include "fieldchecks.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/numericvalue.h"
#include "ui/dialogs/namecheck.h"
#include "ui/main/panelform.h"

namespace orvell::ui {

namespace {

constexpr int kRootNameLength = 3;

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool onlyDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Once the click or key that brought the focus is done, so a click does not undo the selection.
void selectAllSoon(QLineEdit *field)
{
    QTimer::singleShot(0, field, [field] {
        if (field->hasFocus())
            field->selectAll();
    });
}

void focusAndSelectAll(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

} // namespace

FieldChecks::FieldChecks(PanelForm &form)
    : QObject(&form)
    , m_form(form)
    , m_rootName(form.control<QLineEdit>("NameRoot"))
    , m_startNumber(form.control<QLineEdit>("StartFrame"))
    , m_destination(form.control<QLineEdit>("DestPathBox"))
{
    for (QLineEdit *field : {m_rootName, m_startNumber, m_destination})
        field->installEventFilter(this);
    connect(m_rootName, &QLineEdit::textChanged, this, &FieldChecks::rootNameChanged);
    connect(m_startNumber, &QLineEdit::textChanged, this, &FieldChecks::startNumberChanged);
    connect(m_destination, &QLineEdit::textChanged, this,
            [](const QString &text) { settings::batchSettings().DestPath = text; });
}

bool FieldChecks::eventFilter(QObject *watched, QEvent *event)
{
    // Pointers are compared, never cast, as the filter also sees the fields' last events.
    QLineEdit *field = nullptr;
    for (QLineEdit *candidate : {m_rootName, m_startNumber, m_destination}) {
        if (watched == candidate)
            field = candidate;
    }
    if (!field)
        return false;
    if (event->type() == QEvent::FocusIn) {
        selectAllSoon(field);
        return false;
    }
    if (!isEnter(event))
        return false;
    if (field == m_rootName)
        rootNameEntered();
    else if (field == m_startNumber)
        startNumberEntered();
    else
        destinationEntered();
    return true;
}

void FieldChecks::chooseSerialNaming()
{
    m_form.control<QRadioButton>("NameOpt2")->setChecked(true);
    settings::batchSettings().NamingMode = 1;
}

// A root that could lead out of the destination is never stored; Enter tells why.
void FieldChecks::rootNameChanged(const QString &text)
{
    chooseSerialNaming();
    const QString root = text.left(kRootNameLength);
    if (!platform::holdsPathStep(root))
        settings::batchSettings().RootName = root;
}

void FieldChecks::startNumberChanged(const QString &text)
{
    chooseSerialNaming();
    settings::batchSettings().StartNumber = settings::wholeNumberValue(text);
}

// Enter keeps the whole name, also past three characters; a refused one falls back to the three
// characters the edit kept.
void FieldChecks::rootNameEntered()
{
    settings::BatchSettings &s = settings::batchSettings();
    const QString text = m_rootName->text();
    if (platform::HasBadNameChars(text) || platform::holdsPathStep(text)) {
        reportBadName(NamePlace::RootNameBox, text);
        m_rootName->setText(s.RootName);
        focusAndSelectAll(m_rootName);
        return;
    }
    s.RootName = text;
    m_rootName->selectAll();
}

void FieldChecks::startNumberEntered()
{
    settings::BatchSettings &s = settings::batchSettings();
    const QString text = m_startNumber->text();
    if (!onlyDigits(text)) {
        platform::showMessageBox(QStringLiteral("Enter Numbers ONLY"), platform::MessageIcon::Exclamation,
                                 QStringLiteral("Entry Error:"));
        m_startNumber->setText(QString::number(s.StartNumber));
        return;
    }
    s.StartNumber = settings::wholeNumberValue(text);
    focusAndSelectAll(m_rootName);
}

// The edits have already gone into DestPath, so a refused path is a warning only.
void FieldChecks::destinationEntered()
{
    settings::BatchSettings &s = settings::batchSettings();
    const QString text = m_destination->text();
    if (platform::HasBadNameChars(text)) {
        reportBadName(NamePlace::DestinationBox, text);
        m_destination->setText(s.DestPath);
        focusAndSelectAll(m_destination);
        return;
    }
    s.DestPath = text;
    m_destination->selectAll();
}

} // namespace orvell::ui
