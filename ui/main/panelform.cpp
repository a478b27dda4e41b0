/*
 * Builds the main window from the rows of panelLayout() and sizes it so that its captions fit. The
 * constructor runs the steps once, in order: the controls are created first, because the later
 * steps fetch them by name through control(). Panel derives from this class and connects its
 * handlers only after this constructor has finished, so the values set here do not pass through
 * them.
 */
#include "panelform.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QIcon>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>

#include "settings/formatcodes.h"
#include "ui/dialogs/captionfit.h"
#include "ui/dialogs/windowlook.h"
#include "ui/main/bevelradiobutton.h"
#include "ui/main/controlfactory.h"
#include "ui/main/helptopics.h"
#include "ui/main/panellayout.h"

namespace orvell::ui {

namespace {

// Panel keeps its first caption line for seven ticks, so at 4000 ms a tick that line stays 28
// seconds and the others 4.
constexpr int kCaptionTickMs = 4000;
constexpr int kQualityMaximum = 100;
constexpr int kQualityDefault = 80;
constexpr int kQualityPageStep = 10;

QString name(const char *controlName)
{
    return QString::fromUtf8(controlName);
}

// What a control shows that must fit it: its caption, or for the two lists every entry.
QStringList shownTexts(const ControlRow &row)
{
    const QString control = name(row.name);
    if (control == QLatin1String("SavFormat"))
        return settings::savFormatEntries();
    if (control == QLatin1String("RenderColors"))
        return settings::renderColorsEntries();
    return {name(row.caption)};
}

bool hasCaption(const ControlRow &row)
{
    switch (row.kind) {
    case ControlKind::RaisedPanel:
    case ControlKind::SunkenPanel:
    case ControlKind::WhitePanel:
    case ControlKind::ListBox:
    case ControlKind::ScrollBar:
    case ControlKind::Line:
    case ControlKind::PictureBuffer: return false;
    // A new control kind counts as captioned unless it is listed above, and then takes part in the
    // fitting.
    default: return true;
    }
}

} // namespace

PanelForm::PanelForm(QWidget *parent)
    : QWidget(parent)
{
    // Must come before createControls(), which compares each row's container with this object name
    // to find the controls placed directly on the window.
    setObjectName(name(kWindowName));
    setWindowTitle(QStringLiteral("Hueloom"));
    setFace();
    createControls();
    setInitialStates();
    groupOptions();
    fitCaptions();
    setKeyboardOrder();
    assignHelpTopics();

    m_barkerclock = new QTimer(this);
    m_barkerclock->setObjectName(QStringLiteral("barkerclock"));
    m_barkerclock->setInterval(kCaptionTickMs);
    m_barkerclock->start();
}

void PanelForm::setFace()
{
    setWindowIcon(QIcon(QStringLiteral(":/orvell/org.orvell.Orvell.png")));
    applyWindowLook(this);
}

void PanelForm::createControls()
{
    // A container's row must come before the rows of its contents, as control() ends the program
    // when the container does not exist yet.
    for (const ControlRow &row : panelLayout()) {
        QWidget *container = this;
        if (name(row.container) != objectName())
            container = control<QWidget>(row.container);
        createControl(row, container);
    }
    control<QWidget>("Panel3D3")->lower();
}

void PanelForm::setInitialStates()
{
    auto *quality = control<QScrollBar>("JScroll");
    quality->setRange(0, kQualityMaximum);
    quality->setPageStep(kQualityPageStep);
    quality->setValue(kQualityDefault);
    // A work buffer for the runs, never shown.
    control<QWidget>("ScratchFrame")->hide();
}

void PanelForm::groupOptions()
{
    const auto group = [this](std::initializer_list<const char *> options) {
        auto *buttons = new QButtonGroup(this);
        buttons->setExclusive(true);
        for (const char *option : options) {
            const QString optionName = name(option);
            // The last character becomes the id, so RendOpt3 gets 3, which OptionHandlers stores
            // as RenderMode. Only one digit is read: a name ending in 10 would get 0.
            buttons->addButton(control<QRadioButton>(option), optionName.right(1).toInt());
        }
        return buttons;
    };
    m_renderOptions = group({"RendOpt0", "RendOpt1", "RendOpt2", "RendOpt3", "RendOpt4"});
    m_nameOptions = group({"NameOpt1", "NameOpt2"});
}

void PanelForm::placeControls(double scale)
{
    for (const ControlRow &row : panelLayout())
        control<QWidget>(row.name)->setGeometry(controlPixels(row, scale));
    resize(clientPixels(scale));
    // The position takes no scale: an enlarged window keeps its top left corner and grows right
    // and down.
    move(toPixels(kWindowTwips).topLeft());
}

void PanelForm::fitCaptions()
{
    m_scale = fitToCaptions([this](double scale) { placeControls(scale); },
                            [this] { return enlargementToFitCaptions(); });
}

double PanelForm::enlargementToFitCaptions() const
{
    // Starting at 1 means the result never asks for shrinking; the neediest caption decides, so
    // needs of 1.1 and 1.25 give 1.25.
    double enlargement = 1.0;
    for (const ControlRow &row : panelLayout()) {
        if (!hasCaption(row))
            continue;
        const QWidget *widget = control<QWidget>(row.name);
        const int bevel = qobject_cast<const BevelRadioButton *>(widget) ? BevelRadioButton::kBevelWidth : 0;
        enlargement = std::max(enlargement, captionEnlargement(widget, shownTexts(row), bevel));
    }
    return enlargement;
}

void PanelForm::setKeyboardOrder()
{
    const auto order = panelTabOrder();
    // Each call puts the second control right after the first, so the pairs must be linked from
    // front to back.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(control<QWidget>(order[i - 1]), control<QWidget>(order[i]));
}

void PanelForm::assignHelpTopics()
{
    setProperty(kHelpTopicProperty, kWindowHelpTopic);
    // Controls without a table entry are also given the window's topic, which stops helpTopicOf()
    // from climbing on to a container such as ProcFrame and answering 4010.
    for (const ControlRow &row : panelLayout())
        control<QWidget>(row.name)->setProperty(kHelpTopicProperty, helpTopicOfControl(name(row.name)));
}

} // namespace orvell::ui
