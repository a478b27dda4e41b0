#include "panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include "engine/panelcontrols.h"
#include "kit/picbuf.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"
#include "ui/main/fieldchecks.h"
#include "ui/main/helpkey.h"
#include "ui/main/optionhandlers.h"
#include "ui/main/runbuttons.h"
#include "ui/main/runguard.h"
#include "ui/main/sourcelist.h"

namespace orvell::ui {

namespace {

constexpr std::int16_t kKeepSourceName = 0;
// The first caption line stays this many ticks beyond its first.
constexpr std::int16_t kFirstLineExtraTicks = 6;

// Filling a list is no edit of its text: nothing that listens to the box or its text field
// hears of it.
void fillList(QComboBox *box, const QStringList &entries, int selected)
{
    const QSignalBlocker boxQuiet(box);
    const QSignalBlocker textQuiet(box->lineEdit());
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(selected);
}

std::int16_t onOff(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

Panel::Panel(QWidget *parent)
    : PanelForm(parent)
{
    fillEngineControls();
    startUp();
    connectHandlers();
}

Panel::~Panel()
{
    engine::PanelControls &controls = engine::panelControls();
    if (controls.window == this)
        controls = {};
}

void Panel::fillEngineControls()
{
    engine::panelControls() = {
        .window = this,
        .List1 = control<QListWidget>("List1"),
        .SavFormat = control<QComboBox>("SavFormat"),
        .RenderColors = control<QComboBox>("RenderColors"),
        .LoadErrorTrap = control<QCheckBox>("LoadErrorTrap"),
        .SaveErrorTrap = control<QCheckBox>("SaveErrorTrap"),
        .StatusBox = control<QLineEdit>("StatusBox"),
        .PicInfo = control<QLineEdit>("PicInfo"),
        .DestPathBox = control<QLineEdit>("DestPathBox"),
        .PictureFrame = control<kit::PicBuf>("PictureFrame"),
        .ScratchFrame = control<kit::PicBuf>("ScratchFrame"),
    };
}

// Runs before any handler is connected and before the window is first shown.
void Panel::startUp()
{
    m_helpFile = QStringLiteral("Orvell.hlp");
    control<QListWidget>("List1")->clear();
    defaultProcessAndNaming();
    defaultFormat();
    defaultColours();
    defaultPaths();
    showFirstCaption();
}

void Panel::defaultProcessAndNaming()
{
    settings::BatchSettings &s = settings::batchSettings();
    control<QRadioButton>("RendOpt3")->setChecked(true);
    s.RenderMode = settings::kRenderToColourCount;
    s.ShowImages = true;
    control<QRadioButton>("NameOpt1")->setChecked(true);
    s.NamingMode = kKeepSourceName;
    s.StartNumber = 0;
    s.RootName = control<QLineEdit>("NameRoot")->text();
}

void Panel::defaultFormat()
{
    settings::BatchSettings &s = settings::batchSettings();
    auto *format = control<QComboBox>("SavFormat");
    fillList(format, settings::savFormatEntries(), settings::kDefaultFormatPosition);
    s.SaveExt = QStringLiteral(".BMP");
    s.JpegQuality = settings::kDefaultJpegQuality;
    s.FormatCode = std::int16_t(format->currentIndex());
    auto *compress = control<QCheckBox>("CompressToggle");
    compress->setChecked(true);
    s.Compress = onOff(compress);
    settings::SetCompression();
}

void Panel::defaultColours()
{
    settings::BatchSettings &s = settings::batchSettings();
    fillList(control<QComboBox>("RenderColors"), settings::renderColorsEntries(),
             settings::kDefaultColoursPosition);
    s.ColorCount = settings::kDefaultColourCount;
    s.Dither = onOff(control<QCheckBox>("DitherToggle"));
}

// Every folder starts as the working folder, as the system gives it, without a separator added.
void Panel::defaultPaths()
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourcePath = platform::processFolder();
    s.DestPath = s.SourcePath;
    s.SerialText = QStringLiteral("0000");
    s.PalettePath = s.DestPath;
    s.PaletteName = QStringLiteral("NewPal");
    s.PaletteExt = QStringLiteral(".BMP");
    s.PaletteChosen = false;
    s.LogPath = s.DestPath;
    s.LogName = QStringLiteral("LogFile.txt");
    s.KeepLog = true;
    s.AbortRequested = false;
}

void Panel::showFirstCaption()
{
    m_captionLines = {QStringLiteral("ORVELL * The Hueloom"), QStringLiteral("ORVELL * version 1.0"),
                      QStringLiteral("Press 'F1' for help.")};
    m_captionIndex = 0;
    m_captionTicks = 0;
    setWindowTitle(m_captionLines.at(m_captionIndex));
}

// The guard is installed last, so it sees each event first and can drop it mid-run before F1 acts.
void Panel::connectHandlers()
{
    new OptionHandlers(*this);
    new FieldChecks(*this);
    m_sources = new SourceList(*this);
    new RunButtons(*this, *m_sources);
    m_helpKey = new HelpKey(this, m_helpFile);
    new RunGuard(this, control<QPushButton>("StopButton"));
    connect(barkerclock(), &QTimer::timeout, this, &Panel::advanceCaption);
}

void Panel::advanceCaption()
{
    if (m_captionIndex == 0) {
        if (m_captionTicks < kFirstLineExtraTicks) {
            ++m_captionTicks;
            return;
        }
        m_captionIndex = 1;
        m_captionTicks = 0;
    } else {
        m_captionIndex = std::int16_t((m_captionIndex + 1) % m_captionLines.size());
    }
    setWindowTitle(m_captionLines.at(m_captionIndex));
}

platform::HelpViewer *Panel::helpViewer() const
{
    return m_helpKey->viewer();
}

bool Panel::takeSourcePictures(const QStringList &paths)
{
    return m_sources->takePictures(paths);
}

} // namespace orvell::ui
