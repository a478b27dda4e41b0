/*
 * Checks the main window in three states: the bare form before start-up, the panel just after it,
 * and the panel serving a batch run. Start-up fills the lists, sets the controls and writes the
 * shared settings, so the defaults are checked on both sides, in the controls and in the settings.
 * The last test goes through the front end that runs use, reading choices from the controls and
 * showing reports and pictures in them. Changing a default usually means changing both the
 * control's and the setting's expectation here.
 */
#include "ui/main/panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "engine/runfrontend.h"
#include "kit/imk.h"
#include "kit/picbuf.h"
#include "paneltest.h"
#include "settings/batchsettings.h"
#include "support/tempfolder.h"

namespace orvell::ui::test {
namespace {

QStringList listEntries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

TEST(PanelForm, BeforeStartUpTheListsAreUnfilledAndTheCaptionIsHueloom)
{
    {
        // The form without the panel's start-up. The inner scope destroys it before the check that
        // no window is left open.
        PanelForm form;
        EXPECT_EQ(form.control<QComboBox>("SavFormat")->count(), 0);
        EXPECT_EQ(form.control<QComboBox>("SavFormat")->currentText(), "");
        EXPECT_EQ(form.control<QComboBox>("RenderColors")->count(), 0);
        // With no entries, the editable box shows its own name as text until start-up replaces it.
        EXPECT_EQ(form.control<QComboBox>("RenderColors")->currentText(), "RenderColors");
        EXPECT_EQ(form.windowTitle(), "Hueloom");
    }
    expectNoWindowOpen();
}

TEST_F(PanelTest, StartUpFillsTheTwoListsAndSelectsTheirDefaults)
{
    const auto *format = control<QComboBox>("SavFormat");
    EXPECT_FALSE(format->isEditable());
    EXPECT_EQ(listEntries(format), (QStringList{"???", "TIF", "TGA", "BMP", "DIB", "PCX", "JPG"}));
    // Position and text are checked apart, because runs use both. Counting from 0, the fourth
    // entry is BMP.
    EXPECT_EQ(format->currentIndex(), 3);
    EXPECT_EQ(format->currentText(), "BMP");

    const auto *colours = control<QComboBox>("RenderColors");
    EXPECT_TRUE(colours->isEditable());
    EXPECT_EQ(listEntries(colours),
              (QStringList{"2", "4", "8", "16", "32", "64", "128", "236", "256", "32k", "16M"}));
    EXPECT_EQ(colours->currentIndex(), 7);
    EXPECT_EQ(colours->currentText(), "236");
}

TEST_F(PanelTest, StartUpShowsTheDefaultTextsAndStates)
{
    EXPECT_EQ(panel().windowTitle(), "ORVELL * The Hueloom");
    // The start-up text has no leading blank, whereas the readout written after a move of the bar
    // does, as in " 14%".
    EXPECT_EQ(control<QLabel>("QReadout")->text(), "80%");
    EXPECT_EQ(control<QLineEdit>("StartFrame")->text(), "0");
    EXPECT_EQ(control<QLineEdit>("NameRoot")->text(), "VRN");
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Ready...");
    EXPECT_EQ(control<QLineEdit>("DestPathBox")->text(), "");
    EXPECT_EQ(control<QLineEdit>("PicInfo")->text(), "");
    EXPECT_EQ(control<QLabel>("PicNumber")->text(), "");
    EXPECT_EQ(control<QListWidget>("List1")->count(), 0);
    EXPECT_EQ(control<QListWidget>("List1")->selectionMode(), QAbstractItemView::SingleSelection);
    // Unsorted, so that pictures keep the order in which they were added.
    EXPECT_FALSE(control<QListWidget>("List1")->isSortingEnabled());

    const auto *quality = control<QScrollBar>("JScroll");
    EXPECT_EQ(quality->orientation(), Qt::Horizontal);
    EXPECT_EQ(quality->minimum(), 0);
    EXPECT_EQ(quality->maximum(), 100);
    EXPECT_EQ(quality->value(), 80);
    EXPECT_EQ(quality->pageStep(), 10);

    const struct {
        const char *name;
        bool checked;
    } marks[] = {
        {"RendOpt0", false},      {"RendOpt1", false},     {"RendOpt2", false}, {"RendOpt3", true},
        {"RendOpt4", false},      {"NameOpt1", true},      {"NameOpt2", false}, {"DitherToggle", true},
        {"CompressToggle", true}, {"PreviewToggle", true}, {"LogToggle", true}, {"LoadErrorTrap", false},
        {"SaveErrorTrap", false},
    };
    for (const auto &mark : marks) {
        SCOPED_TRACE(mark.name);
        // Radio buttons and check boxes share this base class, so one table serves both.
        EXPECT_EQ(control<QAbstractButton>(mark.name)->isChecked(), mark.checked);
    }
}

// Does not build on PanelTest, because the test must change the working folder and spoil the
// settings before it constructs its own panel.
class PanelStartUpTest : public orvell::test::TempFolderTest {
protected:
    void TearDown() override
    {
        // Leaves the temporary folder, so that it can be removed and later tests start from the
        // usual place.
        QDir::setCurrent(m_previousFolder);
        expectNoWindowOpen();
    }

    // Taken when the fixture is constructed, before the test body changes folder.
    QString m_previousFolder = QDir::currentPath();
};

// Every field start-up owns is first spoilt, so each default must really be written.
void spoilSettings(settings::BatchSettings &s)
{
    // Each value differs from the default expected in the test below. A field added here needs a
    // row in that table, or nothing checks that it was restored.
    s.RenderMode = 9;
    s.ShowImages = false;
    s.NamingMode = 9;
    s.StartNumber = 99;
    s.RootName = "xx";
    s.SaveExt = ".xx";
    s.JpegQuality = 9;
    s.FormatCode = 9;
    s.Compress = 9;
    s.CompressCode = 99;
    s.ColorCount = 99;
    s.Dither = 9;
    s.SourcePath = "xx";
    s.DestPath = "xx";
    s.SerialText = "xx";
    s.PalettePath = "xx";
    s.PaletteName = "xx";
    s.PaletteExt = "xx";
    s.PaletteChosen = true;
    s.LogPath = "xx";
    s.LogName = "xx";
    s.KeepLog = false;
    s.AbortRequested = true;
}

TEST_F(PanelStartUpTest, EverySettingTheWindowOwnsGetsItsDefault)
{
    // Must come before the panel is constructed, because start-up takes the source, destination,
    // palette and log paths from the working folder.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // Read back instead of using m_dir.path(), since the system may report the folder under
    // another spelling, for instance with a symbolic link resolved.
    const QString workingFolder = QDir::toNativeSeparators(QDir::currentPath());
    settings::BatchSettings &s = settings::batchSettings();
    spoilSettings(s);
    const Panel panel;

    // Turns flags into words, so that numbers, flags and texts can all be compared as strings in
    // one table.
    const auto text = [](bool value) { return QString(value ? "true" : "false"); };
    const struct {
        const char *field;
        QString actual;
        QString expected;
    } defaults[] = {
        {"RenderMode", QString::number(s.RenderMode), "3"},
        {"ShowImages", text(s.ShowImages), "true"},
        {"NamingMode", QString::number(s.NamingMode), "0"},
        {"StartNumber", QString::number(s.StartNumber), "0"},
        {"RootName", s.RootName, "VRN"},
        {"SaveExt", s.SaveExt, ".BMP"},
        {"JpegQuality", QString::number(s.JpegQuality), "80"},
        {"FormatCode", QString::number(s.FormatCode), "3"},
        {"Compress", QString::number(s.Compress), "1"},
        {"CompressCode", QString::number(s.CompressCode), "0"},
        {"ColorCount", QString::number(s.ColorCount), "236"},
        {"Dither", QString::number(s.Dither), "1"},
        {"SourcePath", s.SourcePath, workingFolder},
        {"DestPath", s.DestPath, workingFolder},
        {"SerialText", s.SerialText, "0000"},
        {"PalettePath", s.PalettePath, workingFolder},
        {"PaletteName", s.PaletteName, "NewPal"},
        {"PaletteExt", s.PaletteExt, ".BMP"},
        {"PaletteChosen", text(s.PaletteChosen), "false"},
        {"LogPath", s.LogPath, workingFolder},
        {"LogName", s.LogName, "LogFile.txt"},
        {"KeepLog", text(s.KeepLog), "true"},
        {"AbortRequested", text(s.AbortRequested), "false"},
    };
    for (const auto &d : defaults) {
        SCOPED_TRACE(d.field);
        EXPECT_EQ(d.actual, d.expected);
    }
    // The default paths carry no closing separator, unlike one picked in the dialog, so code that
    // joins a file name to them has to allow for both.
    EXPECT_FALSE(workingFolder.endsWith(QDir::separator()));
    EXPECT_EQ(panel.control<QLineEdit>("DestPathBox")->text(), "")
        << "the box stays empty though DestPath is set";
}

TEST_F(PanelTest, StartUpNamesTheHelpFileAndPreparesTheCaptionCycle)
{
    EXPECT_EQ(panel().helpFile(), "Orvell.hlp");
    EXPECT_EQ(panel().captionLines(),
              (QStringList{"ORVELL * The Hueloom", "ORVELL * version 1.0", "Press 'F1' for help."}));
    EXPECT_EQ(panel().captionIndex(), 0);
    EXPECT_EQ(panel().captionTicks(), 0);
}

TEST_F(PanelTest, CaptionTimerRunsFromTheStartEveryFourSeconds)
{
    const auto *clock = panel().findChild<QTimer *>("barkerclock");
    ASSERT_NE(clock, nullptr);
    // The timer can be found by its object name and through the accessor, and both must lead to
    // the same one.
    EXPECT_EQ(clock, panel().barkerclock());
    EXPECT_TRUE(clock->isActive());
    EXPECT_FALSE(clock->isSingleShot());
    EXPECT_EQ(clock->interval(), 4000);
}

TEST_F(PanelTest, RunsReadTheirChoicesFromTheWindowAndAreShownInIt)
{
    engine::RunContext &run = panel().run();
    // The front end reads the controls at each call, so the changes below show at once without
    // starting a run.
    engine::RunFrontEnd &frontEnd = run.frontEnd;

    control<QListWidget>("List1")->addItems({"A.BMP", "B.BMP"});
    EXPECT_EQ(frontEnd.listedPictureCount(), 2);
    auto *format = control<QComboBox>("SavFormat");
    format->setCurrentIndex(format->findText("TGA"));
    EXPECT_EQ(frontEnd.outputFormat().text, "TGA");
    EXPECT_EQ(frontEnd.outputFormat().position, format->findText("TGA"));
    auto *colours = control<QComboBox>("RenderColors");
    // Counting from 0, entry 9 is 32k.
    colours->setCurrentIndex(9);
    EXPECT_EQ(frontEnd.colourCount().text, "32k");
    EXPECT_EQ(frontEnd.colourCount().position, 9);
    colours->setEditText("100");
    EXPECT_EQ(frontEnd.colourCount().text, "100");
    // 100 matches no entry. The position -1 lets a run tell a typed count from one chosen in the
    // list.
    EXPECT_EQ(frontEnd.colourCount().position, -1) << "typed over the list";
    frontEnd.setColourCountText("236");
    EXPECT_EQ(colours->currentText(), "236");
    control<QCheckBox>("LoadErrorTrap")->setChecked(true);
    EXPECT_TRUE(frontEnd.haltOnLoadError());
    // Ticking one box must not affect the other.
    EXPECT_FALSE(frontEnd.haltOnSaveError());

    frontEnd.showReport("Loading A.BMP");
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Loading A.BMP");
    frontEnd.showStatus("Decomposing Path\\filename...");
    EXPECT_EQ(control<QLineEdit>("StatusBox")->text(), "Decomposing Path\\filename...");
    frontEnd.showPictureInfo("A.BMP: 8 x 8");
    EXPECT_EQ(control<QLineEdit>("PicInfo")->text(), "A.BMP: 8 x 8");
    // The fill 0x0000FF comes out as pure red in the preview, so red is in the lowest byte, the
    // reverse of Qt's usual 0xRRGGBB.
    run.picture.setImage(kit::imkInit(24, 8, 8, 0x0000FF));
    auto *preview = control<kit::PicBuf>("PictureFrame");
    // Giving the run a picture does not display it; the preview stays empty until showPicture is
    // called.
    EXPECT_TRUE(preview->shownImage().isNull());
    frontEnd.showPicture(run.picture);
    ASSERT_FALSE(preview->shownImage().isNull());
    EXPECT_EQ(QColor(preview->shownImage().pixel(0, 0)), QColor(255, 0, 0));
    // Takes the test picture out of the run again before the panel is torn down.
    run.picture.setImage(0);
}

} // namespace
} // namespace orvell::ui::test
