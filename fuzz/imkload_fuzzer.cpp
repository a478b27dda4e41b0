// libFuzzer entry point: every input is written to a file, its header read for its size and the
// file loaded, as the batch run does with a source picture ahead of its turn. Anything but a
// picture or a KitError is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "kit/codec.h"
#include "kit/imk.h"
#include "kit/kiterror.h"
#include "kit/picturetable.h"

namespace {

// One file a process, removed after each input, so a job the fuzzer kills leaves one file at most.
const QString &inputPath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/orvell-fuzz-%1.bmp").arg(QCoreApplication::applicationPid());
    return path;
}

void writeInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(inputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

void checkPicture(const orvell::kit::Picture &picture)
{
    const bool palettised = picture.hasPalette();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != picture.rowBytes() * std::size_t(picture.height) ||
        (palettised && (picture.palette.empty() || picture.palette.size() > 256)))
        std::abort();
    if (palettised)
        for (std::uint8_t index : picture.pixels)
            if (index >= picture.palette.size())
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeInput(data, size);
    static_cast<void>(orvell::kit::declaredPixelCount(inputPath()));
    try {
        const orvell::kit::PictureRef picture(orvell::kit::imkLoad(inputPath(), 0, 0));
        checkPicture(picture.picture());
    } catch (const orvell::kit::KitError &error) {
        if (!orvell::kit::isKitErrorNumber(error.number()))
            std::abort();
    }
    QFile::remove(inputPath());
    return 0;
}
