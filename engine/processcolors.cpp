#include "processcolors.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>

#include "engine/panelcontrols.h"
#include "engine/reportstatus.h"
#include "kit/imk.h"
#include "kit/picbuf.h"
#include "platform/messagebox.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/numericvalue.h"

namespace orvell::engine {

namespace {

constexpr int k32kPosition = 9;
constexpr std::int32_t k32kColours = 32768;
constexpr std::int32_t kTrueColour = 16777216;

kit::PicBuf &pictureFrame()
{
    return *panelControls().PictureFrame;
}

void redrawIfShown()
{
    if (settings::batchSettings().ShowImages)
        pictureFrame().redraw();
}

// The list position the box stands at; a text typed over the entry counts as no position.
int selectedPosition(const QComboBox &box)
{
    const int index = box.currentIndex();
    return index >= 0 && box.itemText(index) == box.currentText() ? index : -1;
}

// The typed count as a whole number, or 0 when it lies outside 2..256.
std::int32_t typedColourCount(const QString &text)
{
    const long long count = std::llround(std::clamp(settings::numericValue(text), -1.0, 1e9));
    return count >= 2 && count <= 256 ? std::int32_t(count) : 0;
}

void renderToGrey()
{
    report(QStringLiteral("Rendering to Greyscale... "));
    pictureFrame().setImage(kit::imkGrayScale(pictureFrame().image()));
    redrawIfShown();
}

void renderToPalette()
{
    ConvertToTrueColor();
    report(QStringLiteral("Rendering to your Palette... "));
    pictureFrame().setImage(kit::imkForcePal(pictureFrame().image(), panelControls().ScratchFrame->paletteHandle()));
    redrawIfShown();
}

void renderToColourCount()
{
    settings::BatchSettings &s = settings::batchSettings();
    ConvertToTrueColor();
    CheckColorCount();
    if (s.ColorCount < kTrueColour) {
        report(QStringLiteral("Rendering to ") + QString::number(s.ColorCount) + QStringLiteral(" colors..."));
        pictureFrame().setImage(kit::imkReduceColors(pictureFrame().image(), s.ColorCount, 1, s.Dither, 1));
    }
    redrawIfShown();
}

} // namespace

void ProcessColors()
{
    switch (settings::batchSettings().RenderMode) {
    case settings::kRenderGrey: renderToGrey(); break;
    case settings::kRenderToPalette: renderToPalette(); break;
    case settings::kRenderToColourCount: renderToColourCount(); break;
    default: break;
    }
}

void ConvertToTrueColor()
{
    if (pictureFrame().bitsPerPixel() >= 24)
        return;
    report(QStringLiteral("Converting to true color..."));
    pictureFrame().setImage(kit::imkIncreaseColors(pictureFrame().image(), 24));
    pictureFrame().redraw();
}

void CheckColorCount()
{
    settings::BatchSettings &s = settings::batchSettings();
    QComboBox &box = *panelControls().RenderColors;
    const int position = selectedPosition(box);
    if (position < k32kPosition) {
        s.ColorCount = typedColourCount(box.currentText());
        if (s.ColorCount == 0) {
            platform::showMessageBox(QStringLiteral("Valid numbers between 2 and 256!"),
                                     platform::MessageIcon::Exclamation, QStringLiteral("ENTRY ERROR:"));
            box.setEditText(QString::number(settings::kDefaultColourCount));
            s.ColorCount = settings::kDefaultColourCount;
        }
    } else if (position == k32kPosition) {
        s.ColorCount = k32kColours;
    } else {
        s.ColorCount = kTrueColour;
    }
}

} // namespace orvell::engine
