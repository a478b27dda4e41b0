/*
 * Moves one picture into the run's buffer and tells the front end about it. Order matters:
 * loadPicture fills the buffer, notePictureSize copies its size into the shared settings, and
 * showPictureInfo prints the size from there, not from the buffer.
 */
#include "picturesteps.h"

#include "engine/picturesahead.h"
#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runfrontend.h"
#include "kit/picturetable.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"

namespace orvell::engine {

void emptyBuffer(RunContext &run, kit::PictureBuffer &buffer)
{
    buffer.setPasteMode(0);
    buffer.setImage(0);
    run.frontEnd.showEmptied(buffer);
}

void loadPicture(RunContext &run, PicturesAhead &ahead, std::size_t position)
{
    emptyBuffer(run, run.picture);
    // Cleared before takeLoaded can throw, so a failed load leaves no handles of the previous
    // picture behind.
    run.takenAhead = {};
    run.picture.setImage(kit::addPicture(ahead.takeLoaded(position)));
    run.takenAhead.loaded = run.picture.image();
}

void redrawIfShown(RunContext &run)
{
    if (settings::batchSettings().ShowImages)
        run.frontEnd.showPicture(run.picture);
}

void notePictureSize(RunContext &run)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.PicWidth = run.picture.imageWidth();
    s.PicHeight = run.picture.imageHeight();
}

void showPictureInfo(RunContext &run)
{
    const settings::BatchSettings &s = settings::batchSettings();
    // The name goes in raw because ReportStatus passes it through shownText; the information line
    // below bypasses that and does it itself.
    report(run, s.FileName + QStringLiteral(" Loaded."));
    run.frontEnd.showPictureInfo(platform::shownText(s.FileName) + QStringLiteral(": ") +
                                 QString::number(s.PicWidth) + QStringLiteral(" x ") +
                                 QString::number(s.PicHeight));
}

} // namespace orvell::engine
