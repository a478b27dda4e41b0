#include "optionhandlers.h"

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/messagebox.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/numericvalue.h"
#include "ui/main/panelform.h"
#include "ui/main/pickers.h"

namespace orvell::ui {

namespace {

constexpr int kFewestColours = 2;
constexpr int kMostColours = 256;
const QString kDefaultColoursText = QString::number(settings::kDefaultColourCount);

std::int16_t onOff(bool checked)
{
    return checked ? 1 : 0;
}

// The quality bar's value as its readout shows it: a blank where a sign would go, then "%".
QString qualityText(int value)
{
    return QLatin1Char(' ') + QString::number(value) + QLatin1Char('%');
}

bool isDigit(const QString &text)
{
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

// A key that brings a character to a text box; Backspace and Enter count as characters. Keys
// that only edit or move, such as Delete, the arrows or Tab, do not, though the system may give
// some of them a control character as their text.
bool isCharacterKey(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return true;
    const QString text = key.text();
    return !text.isEmpty() && text[0].isPrint();
}

// Runs the handler whenever the option becomes selected, by a click, a key or from code.
void onSelected(QRadioButton *option, QObject *context, const std::function<void()> &handler)
{
    QObject::connect(option, &QRadioButton::toggled, context, [handler](bool selected) {
        if (selected)
            handler();
    });
}

} // namespace

OptionHandlers::OptionHandlers(PanelForm &form, kit::PictureBuffer &scratch)
    : QObject(&form)
    , m_form(form)
    , m_scratch(scratch)
    , m_colours(form.control<QComboBox>("RenderColors"))
    , m_colourField(m_colours->lineEdit())
    , m_colourList(m_colours->view()->window())
    , m_toColourCount(form.control<QRadioButton>("RendOpt3"))
{
    connectProcessOptions();
    connectColourCount();
    connectCheckBoxes();
    connectQualityBar();
    connectNamingOptions();
}

void OptionHandlers::connectProcessOptions()
{
    for (QAbstractButton *option : m_form.renderOptions()->buttons()) {
        const int mode = m_form.renderOptions()->id(option);
        onSelected(qobject_cast<QRadioButton *>(option), this, [this, mode] { processChosen(mode); });
    }
    connect(m_form.control<QPushButton>("LoadPaletteButton"), &QPushButton::clicked, this,
            &OptionHandlers::loadPalette);
}

void OptionHandlers::processChosen(int mode)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.RenderMode = std::int16_t(mode);
    if (mode == settings::kRenderToPalette && !s.PaletteChosen)
        platform::showMessageBox(QStringLiteral("Please click 'Load' to select a Palette."),
                                 platform::MessageIcon::Exclamation, QStringLiteral("SELECTION REQUIRED:"));
    if (mode == settings::kRenderToColourCount)
        s.ColorCount = settings::wholeNumberValue(m_colours->currentText());
}

void OptionHandlers::loadPalette()
{
    settings::batchSettings().PaletteChosen = false;
    PickPalette(&m_form, m_scratch);
    m_form.control<QRadioButton>("RendOpt2")->setChecked(true);
}

// Keys reach the box or its text field, whichever has the focus; the opening of its list shows
// as its drop-down window appearing.
void OptionHandlers::connectColourCount()
{
    m_colours->installEventFilter(this);
    m_colourField->installEventFilter(this);
    m_colourList->installEventFilter(this);
    connect(m_colours->lineEdit(), &QLineEdit::textEdited, this, &OptionHandlers::colourCountEdited);
}

bool OptionHandlers::eventFilter(QObject *watched, QEvent *event)
{
    const bool inTheBox = watched == m_colours || watched == m_colourField;
    if (inTheBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isCharacterKey(*key))
            colourKey(key->text());
    } else if (watched == m_colourList && event->type() == QEvent::Show) {
        m_toColourCount->setChecked(true);
    }
    return false;
}

// The key is not taken: after this it reaches the box at the caret like any other key.
void OptionHandlers::colourKey(const QString &text)
{
    m_toColourCount->setChecked(true);
    if (isDigit(text))
        return;
    QLineEdit *field = m_colours->lineEdit();
    field->setText(kDefaultColoursText);
    field->setCursorPosition(0);
    field->deselect();
    settings::batchSettings().ColorCount = settings::kDefaultColourCount;
}

// Only typed changes are checked: an entry chosen from the list keeps ColorCount as it was, and
// the program's own resets to "236" pass silently.
void OptionHandlers::colourCountEdited(const QString &text)
{
    settings::BatchSettings &s = settings::batchSettings();
    m_toColourCount->setChecked(true);
    const double value = settings::numericValue(text);
    if (value >= kFewestColours && value <= kMostColours) {
        s.ColorCount = settings::wholeNumberValue(text);
        return;
    }
    platform::showMessageBox(QStringLiteral("Valid numbers between 2 and 256!"),
                             platform::MessageIcon::Exclamation, QStringLiteral("ENTRY ERROR:"));
    m_colours->lineEdit()->setText(kDefaultColoursText);
    s.ColorCount = settings::kDefaultColourCount;
}

void OptionHandlers::connectCheckBoxes()
{
    settings::BatchSettings &s = settings::batchSettings();
    const auto onToggle = [this](const char *box, const std::function<void(bool)> &handler) {
        connect(m_form.control<QCheckBox>(box), &QCheckBox::toggled, this, handler);
    };
    onToggle("CompressToggle", [&s](bool checked) { s.Compress = onOff(checked); });
    onToggle("DitherToggle", [&s](bool checked) { s.Dither = onOff(checked); });
    onToggle("LogToggle", [&s](bool checked) { s.KeepLog = checked; });
    onToggle("PreviewToggle", [&s](bool checked) { s.ShowImages = checked; });
}

void OptionHandlers::connectQualityBar()
{
    auto *bar = m_form.control<QScrollBar>("JScroll");
    auto *readout = m_form.control<QLabel>("QReadout");
    // A drag changes the value only when it ends; meanwhile the readout alone follows the thumb.
    bar->setTracking(false);
    connect(bar, &QScrollBar::sliderMoved, readout,
            [readout](int position) { readout->setText(qualityText(position)); });
    connect(bar, &QScrollBar::valueChanged, this, [readout](int value) {
        readout->setText(qualityText(value));
        settings::batchSettings().JpegQuality = settings::storedJpegQuality(value);
    });
}

void OptionHandlers::connectNamingOptions()
{
    settings::BatchSettings &s = settings::batchSettings();
    onSelected(m_form.control<QRadioButton>("NameOpt1"), this, [&s] { s.NamingMode = 0; });
    onSelected(m_form.control<QRadioButton>("NameOpt2"), this, [this, &s] {
        s.NamingMode = 1;
        s.StartNumber = settings::wholeNumberValue(m_form.control<QLineEdit>("StartFrame")->text());
    });
}

} // namespace orvell::ui
