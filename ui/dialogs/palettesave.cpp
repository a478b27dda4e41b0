/*
 * Asks where to save a palette, in which format and with how many colours. Opening already writes
 * to the shared batch settings: the constructor stores the starting colour count and format, and
 * choosing another format stores its extension and code. okAction later builds the file name from
 * that stored extension. Cancelling leaves in place what was stored up to then.
 */
#include "palettesave.h"

#include <QComboBox>
#include <QRadioButton>

#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"
#include "settings/numericvalue.h"

namespace orvell::ui {

namespace {

using Kind = DialogControl::Kind;

constexpr DialogWindow kWindow{"PaletteSave", "Save Palette As:", qRgb(255, 192, 255), {0, 0, 4560, 3885}};

const DialogControl kControls[] = {
    {"Text1", Kind::NameBox, "", nullptr, {120, 60, 4335, 330}, 4},
    {"Label1", Kind::Label, "", nullptr, {120, 420, 3735, 200}, 3},
    {"Dir1", Kind::FolderList, "", nullptr, {120, 660, 2055, 2055}, 1},
    {"File1", Kind::FileList, "", nullptr, {2280, 660, 2175, 1590}, 2},
    {"Frame1", Kind::Frame, "Save Format: ", nullptr, {2280, 2340, 2175, 1455}, 7},
    {"PalFmtOption1", Kind::OptionButton, "BMP", "Frame1", {240, 360, 735, 255}, 8},
    {"PalFmtOption2", Kind::OptionButton, "TIF", "Frame1", {240, 720, 855, 255}, 9},
    {"PalFmtOption3", Kind::OptionButton, "DIB", "Frame1", {240, 1080, 855, 255}, 10},
    {"PalFmtOption4", Kind::OptionButton, "TGA", "Frame1", {1080, 360, 855, 255}, 13},
    {"Label2", Kind::Label, "# Colors:", "Frame1", {1080, 720, 975, 255}, 11},
    {"ColorSelect", Kind::DropDownList, "", "Frame1", {1080, 960, 975, 300}, 12},
    {"Drive1", Kind::DriveList, "", nullptr, {120, 2880, 2055, 315}, 0},
    {"Command1", Kind::CommandButton, "OK", nullptr, {120, 3360, 975, 435}, 5, qRgb(0, 192, 0)},
    {"Command2", Kind::CommandButton, "Cancel", nullptr, {1200, 3360, 975, 435}, 6},
};

struct PaletteFormat {
    const char *option;
    const char *extension;
    std::int16_t code;
};

// Each option string must match a control name in kControls, because the buttons are looked up by
// it. The first entry is the format chosen on opening.
const PaletteFormat kFormats[] = {
    {"PalFmtOption1", ".BMP", settings::kFormatBmp},
    {"PalFmtOption2", ".TIF", settings::kFormatTif},
    {"PalFmtOption3", ".DIB", settings::kFormatDib},
    {"PalFmtOption4", ".TGA", settings::kFormatTga},
};

const QStringList kColourCounts = {"16", "32", "64", "128", "236", "256"};
// A zero-based index into kColourCounts that must follow any change to the list; it sets both the
// box's selection and the count stored on opening.
constexpr int kFirstColourCount = 4; // "236"

void chooseFormat(const PaletteFormat &format)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.PaletteExt = QString::fromUtf8(format.extension);
    s.PaletteFormat = format.code;
}

} // namespace

PaletteSave::PaletteSave(QWidget *parent)
    : BrowserDialog(kWindow, kControls, FileBrowserPanel::Style::Save, FileList::Marks::Simple, parent)
{
    settings::BatchSettings &s = settings::batchSettings();
    panel()->openAt(s.PalettePath);
    panel()->setNameText(s.PaletteName);
    fillColourCounts();
    // Selecting the entry in the box stores nothing by itself, so the starting count is written
    // here.
    s.PaletteColors = std::int16_t(settings::numericValue(kColourCounts[kFirstColourCount]));
    connectFormatOptions();
    // This must come after connectFormatOptions: checking the button emits toggled, and that
    // signal is what stores the BMP extension and code. Connected later, the settings would keep
    // the format of an earlier opening.
    control<QRadioButton>(kFormats[0].option)->setChecked(true);
}

QString PaletteSave::paletteFileName(const QString &typed, const QString &extension)
{
    // With the extension ".BMP", both "SKY" and "SKY.TIF" become "SKY.BMP".
    return (typed.contains(u'.') ? platform::withoutExtension(typed) : typed) + extension;
}

void PaletteSave::fillColourCounts()
{
    auto *counts = control<QComboBox>("ColorSelect");
    counts->clear();
    counts->addItems(kColourCounts);
    counts->setCurrentIndex(kFirstColourCount);
}

void PaletteSave::connectFormatOptions()
{
    for (const PaletteFormat &format : kFormats) {
        // toggled also fires for the button being switched off, hence the test of chosen.
        // Capturing format by reference is sound because it refers to an element of the static
        // kFormats, which outlives the dialog.
        connect(control<QRadioButton>(format.option), &QRadioButton::toggled, this, [&format](bool chosen) {
            if (chosen)
                chooseFormat(format);
        });
    }
}

void PaletteSave::okAction()
{
    settings::BatchSettings &s = settings::batchSettings();
    const platform::SplitPath file = panel()->chosenFile();
    s.PalettePath = file.folder;
    s.PaletteColors = std::int16_t(settings::numericValue(control<QComboBox>("ColorSelect")->currentText()));
    s.PaletteName = paletteFileName(file.name, s.PaletteExt);
    accept();
}

void PaletteSave::cancelAction()
{
    reject();
}

} // namespace orvell::ui
