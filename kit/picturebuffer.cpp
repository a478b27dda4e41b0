/*
 * Answers questions about the held picture and draws into it or crops from it, finding it by
 * handle in the shared picture table. The queries give 0 for an empty buffer, whereas setRegion
 * and region let the table's KitError through.
 */
#include "picturebuffer.h"

#include "kit/crop.h"
#include "kit/scale.h"
#include "kit/widen.h"

namespace orvell::kit {

namespace {

constexpr int kStretchMode = 3;
constexpr int kStretchFlag = 1;

} // namespace

void PictureBuffer::setImage(int handle)
{
    m_image.reset(PictureHandle(handle));
}

PictureHandle PictureBuffer::paletteHandle() const
{
    return image() != 0 && m_image.picture().hasPalette() ? image() : 0;
}

int PictureBuffer::bitsPerPixel() const
{
    return image() != 0 ? m_image.picture().bitsPerPixel : 0;
}

int PictureBuffer::imageWidth() const
{
    return image() != 0 ? m_image.picture().width : 0;
}

int PictureBuffer::imageHeight() const
{
    return image() != 0 ? m_image.picture().height : 0;
}

void PictureBuffer::setRegion(PictureHandle source)
{
    const Picture &from = pictureOf(source);
    Picture &target = mutablePictureOf(image());
    // The palette is given up in place, under the same handle, so other holders of this picture
    // see the change too.
    if (target.hasPalette())
        target = widenToTrueColour(target);
    const Rect rect{m_regionX, m_regionY, m_regionW, m_regionH};
    if (m_pasteMode == kStretchMode && m_pasteFlag == kStretchFlag)
        stretchInto(from, target, rect);
    else
        copyInto(from, target, rect);
}

PictureHandle PictureBuffer::region() const
{
    // The new picture starts with no holder, so it stays in the table until the caller retains and
    // later releases it.
    return addPicture(cropPicture(pictureOf(image()), {m_regionX, m_regionY, m_regionW, m_regionH}));
}

} // namespace orvell::kit
