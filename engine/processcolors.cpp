#include "processcolors.h"

#include <algorithm>
#include <cmath>

#include "engine/picturesteps.h"
#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runfrontend.h"
#include "kit/imk.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/numericvalue.h"

namespace orvell::engine {

namespace {

constexpr std::int32_t k32kColours = 32768;
constexpr std::int32_t kTrueColour = 16777216;

// The typed count as a whole number, or 0 when it lies outside 2..256.
std::int32_t typedColourCount(const QString &text)
{
    const long long count = std::llround(std::clamp(settings::numericValue(text), -1.0, 1e9));
    return count >= 2 && count <= 256 ? std::int32_t(count) : 0;
}

void renderToGrey(RunContext &run)
{
    report(run, QStringLiteral("Rendering to Greyscale... "));
    run.picture.setImage(kit::imkGrayScale(run.picture.image()));
    redrawIfShown(run);
}

void renderToPalette(RunContext &run)
{
    ConvertToTrueColor(run);
    report(run, QStringLiteral("Rendering to your Palette... "));
    run.picture.setImage(
        kit::imkForcePal(run.picture.image(), run.scratch.paletteHandle(), run.paletteSearch));
    redrawIfShown(run);
}

void renderToColourCount(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    ConvertToTrueColor(run);
    CheckColorCount(run);
    if (s.ColorCount < kTrueColour) {
        report(run, QStringLiteral("Rendering to ") + QString::number(s.ColorCount) +
                        QStringLiteral(" colors..."));
        run.picture.setImage(kit::imkReduceColors(run.picture.image(), s.ColorCount, 1, s.Dither, 1));
    }
    redrawIfShown(run);
}

} // namespace

void ProcessColors(RunContext &run)
{
    switch (settings::batchSettings().RenderMode) {
    case settings::kRenderGrey: renderToGrey(run); break;
    case settings::kRenderToPalette: renderToPalette(run); break;
    case settings::kRenderToColourCount: renderToColourCount(run); break;
    default: break;
    }
}

void ConvertToTrueColor(RunContext &run)
{
    if (run.picture.bitsPerPixel() >= 24)
        return;
    report(run, QStringLiteral("Converting to true color..."));
    run.picture.setImage(kit::imkIncreaseColors(run.picture.image(), 24));
    run.frontEnd.showPicture(run.picture);
}

void CheckColorCount(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    const ListChoice colours = run.frontEnd.colourCount();
    const int position = colours.position;
    if (position < settings::k32kPosition) {
        s.ColorCount = typedColourCount(colours.text);
        if (s.ColorCount == 0) {
            run.frontEnd.showMessage(QStringLiteral("Valid numbers between 2 and 256!"),
                                     platform::MessageIcon::Exclamation, QStringLiteral("ENTRY ERROR:"));
            run.frontEnd.setColourCountText(QString::number(settings::kDefaultColourCount));
            s.ColorCount = settings::kDefaultColourCount;
        }
    } else if (position == settings::k32kPosition) {
        s.ColorCount = k32kColours;
    } else {
        s.ColorCount = kTrueColour;
    }
}

} // namespace orvell::engine
