#pragma once

#include <cstddef>

#include <QString>

namespace orvell::kit {
class PictureBuffer;
}

namespace orvell::engine {

class PicturesAhead;
struct RunContext;

/// How a picture's steps ended: the run goes on with the next picture, or stops.
enum class PictureEnd { Done, Aborted };

/// Empties the buffer and leaves its paste mode plain; a preview of it shows white at once.
void emptyBuffer(RunContext &run, kit::PictureBuffer &buffer);

/// Takes the picture at this position of the run's list, as loaded ahead of its turn, into
/// PictureFrame. The buffer is emptied first, so a failed load never leaves an earlier picture to
/// be processed, tiled or saved in the new one's name.
void loadPicture(RunContext &run, PicturesAhead &ahead, std::size_t position);

/// Shows PictureFrame's picture when ShowImages is set.
void redrawIfShown(RunContext &run);

/// Takes PicWidth and PicHeight from PictureFrame's picture.
void notePictureSize(RunContext &run);

/// Reports "<name> Loaded." and shows the name and size on the picture information line.
void showPictureInfo(RunContext &run);

} // namespace orvell::engine
