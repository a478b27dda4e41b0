/*
 * Turns the picture in the run's buffer into its grey, palette or reduced-colour form, using a
 * result made earlier where one fits. recipeFor describes the choices both when work ahead is
 * planned, through recipeOfChoices, and when its result is claimed in madeAheadOrNow, so the two
 * can be compared; without a match the kit call runs on the spot. The colour count goes from the
 * front end's box through CheckColorCount into the shared settings, where the rendering reads it.
 */
#include "processcolors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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
    // Clamping first keeps llround within range for huge values. Rounding comes before the range
    // check: 256.4 becomes 256 and passes, 256.5 becomes 257 and yields 0.
    const long long count = std::llround(std::clamp(settings::numericValue(text), -1.0, 1e9));
    return count >= 2 && count <= 256 ? std::int32_t(count) : 0;
}

// The count the colour-count box stands for; nothing when its typed count is not one.
std::optional<std::int32_t> countOfChoice(const ListChoice &colours)
{
    // A typed text has position -1, so it is parsed here together with the numeric entries listed
    // before "32k".
    if (colours.position < settings::k32kPosition) {
        if (const std::int32_t typed = typedColourCount(colours.text); typed != 0)
            return typed;
        return std::nullopt;
    }
    return colours.position == settings::k32kPosition ? k32kColours : kTrueColour;
}

// Only the choices the mode reads, so that a change of another leaves the work ahead good.
ColourRecipe recipeFor(const RunContext &run, std::int32_t colours)
{
    const settings::BatchSettings &s = settings::batchSettings();
    switch (s.RenderMode) {
    case settings::kRenderToPalette: {
        // The recipe holds the palette's contents, not its handle, so loading a different palette
        // makes the recipes differ.
        const kit::PictureHandle palette = run.scratch.paletteHandle();
        return {s.RenderMode, 0, false, palette ? kit::pictureOf(palette).palette : kit::Palette{}};
    }
    case settings::kRenderToColourCount:
        // A count of true colour leaves the picture as it is: nothing to make ahead.
        if (colours >= kTrueColour)
            return {};
        return {s.RenderMode, colours, s.Dither != 0, {}};
    default: return {s.RenderMode, 0, false, {}};
    }
}

kit::PictureHandle madeAheadOrNow(RunContext &run, RenderedAhead &ahead, const ColourRecipe &wanted,
                                  const std::function<kit::PictureHandle()> &makeNow)
{
    // A failure kept from the work ahead is raised here, at the step that would have met it. Only
    // a missing result leads to makeNow.
    std::optional<kit::Picture> made = ahead.take(wanted);
    if (!made)
        return makeNow();
    // Recorded only for a result made ahead; after makeNow the handle keeps the 0 that loadPicture
    // gave it.
    run.takenAhead.rendered = kit::addPicture(std::move(*made));
    return run.takenAhead.rendered;
}

void renderToGrey(RunContext &run, RenderedAhead &ahead)
{
    report(run, QStringLiteral("Rendering to Greyscale... "));
    run.picture.setImage(madeAheadOrNow(run, ahead, recipeFor(run, 0),
                                        [&] { return kit::imkGrayScale(run.picture.image()); }));
    redrawIfShown(run);
}

void renderToPalette(RunContext &run, RenderedAhead &ahead)
{
    ConvertToTrueColor(run);
    report(run, QStringLiteral("Rendering to your Palette... "));
    run.picture.setImage(madeAheadOrNow(run, ahead, recipeFor(run, 0), [&] {
        return kit::imkForcePal(run.picture.image(), run.scratch.paletteHandle(), run.paletteSearch);
    }));
    redrawIfShown(run);
}

void renderToColourCount(RunContext &run, RenderedAhead &ahead)
{
    settings::BatchSettings &s = settings::batchSettings();
    ConvertToTrueColor(run);
    // Must run before ColorCount is read below. At 16777216 the reduction is skipped, yet a
    // picture of fewer than 24 bits has already been widened.
    CheckColorCount(run);
    if (s.ColorCount < kTrueColour) {
        report(run, QStringLiteral("Rendering to ") + QString::number(s.ColorCount) +
                        QStringLiteral(" colors..."));
        run.picture.setImage(madeAheadOrNow(run, ahead, recipeFor(run, s.ColorCount), [&] {
            return kit::imkReduceColors(run.picture.image(), s.ColorCount, 1, s.Dither, 1);
        }));
    }
    redrawIfShown(run);
}

} // namespace

void ProcessColors(RunContext &run, RenderedAhead ahead)
{
    switch (settings::batchSettings().RenderMode) {
    case settings::kRenderGrey: renderToGrey(run, ahead); break;
    case settings::kRenderToPalette: renderToPalette(run, ahead); break;
    case settings::kRenderToColourCount: renderToColourCount(run, ahead); break;
    default: break;
    }
}

ColourRecipe recipeOfChoices(RunContext &run)
{
    // Falls back to the same default as CheckColorCount, but without a message box or a change to
    // the settings, so an invalid entry still gives the recipe that the later render will ask for.
    return recipeFor(run, countOfChoice(run.frontEnd.colourCount()).value_or(settings::kDefaultColourCount));
}

void ConvertToTrueColor(RunContext &run)
{
    // An 8-bit picture is widened, while one of 24 or 32 bits passes untouched and unreported. The
    // widened picture is shown whatever ShowImages says, unlike in redrawIfShown.
    if (run.picture.bitsPerPixel() >= 24)
        return;
    report(run, QStringLiteral("Converting to true color..."));
    run.picture.setImage(kit::imkIncreaseColors(run.picture.image(), 24));
    run.frontEnd.showPicture(run.picture);
}

void CheckColorCount(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    if (const std::optional<std::int32_t> count = countOfChoice(run.frontEnd.colourCount())) {
        s.ColorCount = *count;
        return;
    }
    run.frontEnd.showMessage(QStringLiteral("Valid numbers between 2 and 256!"),
                             platform::MessageIcon::Exclamation, QStringLiteral("ENTRY ERROR:"));
    // The default replaces the rejected text in the box as well as in the settings, so the two
    // agree when the next picture reads the box.
    run.frontEnd.setColourCountText(QString::number(settings::kDefaultColourCount));
    s.ColorCount = settings::kDefaultColourCount;
}

} // namespace orvell::engine
