/*
 * Loads a file into the buffer and keeps it only below 24 bits per pixel: an 8-bit picture stays,
 * a 24-bit one is turned away.
 */
#include "palettefile.h"

#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/picturebuffer.h"
#include "platform/filenames.h"

namespace orvell::engine {

namespace {

constexpr int kTrueColourBits = 24;

} // namespace

QString loadPaletteFile(kit::PictureBuffer &buffer, const QString &path)
{
    try {
        buffer.setImage(kit::imkLoad(platform::systemPath(path), 0, 0));
    } catch (const kit::KitError &error) {
        // Leaves no earlier palette behind in the buffer.
        buffer.setImage(0);
        return QString::fromStdString(error.what());
    }
    if (buffer.bitsPerPixel() < kTrueColourBits)
        return {};
    buffer.setImage(0);
    return QStringLiteral("Not a valid palette file!");
}

} // namespace orvell::engine
