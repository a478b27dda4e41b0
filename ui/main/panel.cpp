#include "panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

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

void quitApplication()
{
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace

Panel::Panel(QWidget *parent)
    : PanelForm(parent)
{
    startUp();
    connectHandlers();
}

// The guard watches every event of the application and asks the run control, which ends with
// the window's members: it goes first.
Panel::~Panel()
{
    delete m_runGuard;
}

// Runs before any handler is connected and before the window is first shown.
void Panel::startUp()
{
    m_helpFile = QStringLiteral("Orvell.hlp");
    control<QListWidget>("List1")->clear();
    showStartUpChoices();
    settings::setStartUpValues(platform::processFolder());
    showFirstCaption();
}

// The controls that show a choice start at its start-up value.
void Panel::showStartUpChoices()
{
    control<QRadioButton>("RendOpt3")->setChecked(true);
    control<QRadioButton>("NameOpt1")->setChecked(true);
    fillList(control<QComboBox>("SavFormat"), settings::savFormatEntries(), settings::kDefaultFormatPosition);
    control<QCheckBox>("CompressToggle")->setChecked(true);
    fillList(control<QComboBox>("RenderColors"), settings::renderColorsEntries(),
             settings::kDefaultColoursPosition);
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
    new OptionHandlers(*this, m_run.scratch);
    new FieldChecks(*this);
    m_sources = new SourceList(*this, m_run.control);
    new RunButtons(*this, *m_sources);
    m_helpKey = new HelpKey(this, m_helpFile);
    m_runGuard = new RunGuard(*this, control<QPushButton>("StopButton"));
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

void Panel::requestQuit()
{
    if (m_run.control.running())
        m_run.control.requestQuit();
    else
        exitProgram();
}

void Panel::exitProgram()
{
    m_run.log.close();
    m_run.control.clearQuitRequest();
    if (m_exit)
        m_exit();
    else
        quitApplication();
}

std::function<void()> Panel::setExitFunction(std::function<void()> exit)
{
    return std::exchange(m_exit, std::move(exit));
}

} // namespace orvell::ui
