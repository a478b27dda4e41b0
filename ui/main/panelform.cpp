#include "panelform.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QIcon>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>

#include "platform/dialogfont.h"
#include "settings/formatcodes.h"
#include "ui/main/captionfit.h"
#include "ui/main/controlfactory.h"
#include "ui/main/helptopics.h"
#include "ui/main/panellayout.h"

namespace orvell::ui {

namespace {

constexpr QColor kLightGrey{192, 192, 192};
constexpr int kCaptionTickMs = 4000;
constexpr int kQualityMaximum = 100;
constexpr int kQualityDefault = 80;
constexpr int kQualityPageStep = 10;
// Scale factors are rounded up to this step; a second round makes up for edges rounded to pixels.
constexpr double kScaleStep = 0.01;
constexpr int kFitRounds = 4;

QString name(const char *controlName)
{
    return QString::fromUtf8(controlName);
}

// The classic grey face with its white and grey bevel shades.
QPalette facePalette(QPalette palette)
{
    palette.setColor(QPalette::Window, kLightGrey);
    palette.setColor(QPalette::Button, kLightGrey);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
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
    default: return true;
    }
}

} // namespace

PanelForm::PanelForm(QWidget *parent)
    : QWidget(parent)
{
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
    setFont(platform::dialogFont());
    setPalette(facePalette(palette()));
    setAutoFillBackground(true);
}

void PanelForm::createControls()
{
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
    move(toPixels(kWindowTwips).topLeft());
}

void PanelForm::fitCaptions()
{
    placeControls(m_scale);
    for (int round = 0; round < kFitRounds; ++round) {
        const double more = enlargementToFitCaptions();
        if (more <= 1.0)
            return;
        m_scale = std::ceil(m_scale * more / kScaleStep) * kScaleStep;
        placeControls(m_scale);
    }
}

double PanelForm::enlargementToFitCaptions() const
{
    double enlargement = 1.0;
    for (const ControlRow &row : panelLayout()) {
        if (!hasCaption(row))
            continue;
        const QWidget *widget = control<QWidget>(row.name);
        const int chrome = widget->width() - captionRoom(widget);
        const int need = captionNeed(widget, shownTexts(row));
        enlargement = std::max(enlargement, double(need + chrome) / widget->width());
        enlargement = std::max(enlargement, double(widget->fontMetrics().height()) / widget->height());
    }
    return enlargement;
}

void PanelForm::setKeyboardOrder()
{
    const auto order = panelTabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(control<QWidget>(order[i - 1]), control<QWidget>(order[i]));
}

void PanelForm::assignHelpTopics()
{
    setProperty(kHelpTopicProperty, kWindowHelpTopic);
    for (const ControlRow &row : panelLayout())
        control<QWidget>(row.name)->setProperty(kHelpTopicProperty, helpTopicOfControl(name(row.name)));
}

} // namespace orvell::ui
