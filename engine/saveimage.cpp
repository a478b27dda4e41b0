/*
 * Stores the run's current picture under a name built from the batch settings. SaveImage first
 * writes the extension, output name and format code into the shared settings, then runs store
 * under the run's error policy; store reads them back from there, so that order matters. The
 * source guard is asked before the write and told after it. Bytes encoded ahead are written if
 * they can be taken, otherwise the picture itself goes to the kit.
 */
#include "saveimage.h"

#include "engine/errorpolicy.h"
#include "engine/reportstatus.h"
#include "engine/runcontext.h"
#include "engine/runfailure.h"
#include "engine/runfrontend.h"
#include "kit/codec.h"
#include "kit/imk.h"
#include "platform/filenames.h"
#include "platform/paths.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"

namespace orvell::engine {

namespace {

constexpr int kExtensionLength = 4;

bool keepsItsName()
{
    return settings::batchSettings().NamingMode != 1;
}

QString outputName()
{
    settings::BatchSettings &s = settings::batchSettings();
    // A kept name loses its last four characters, so a three-character name such as "a.b" stops
    // here; outputNameOf would return an empty name for it.
    if (keepsItsName() && s.FileName.size() < kExtensionLength)
        throw RunFailure(QStringLiteral("Name too short to keep: ") + s.FileName);
    if (keepsItsName())
        s.BaseName = platform::withoutExtension(s.FileName);
    return outputNameOf(s.FileName, s.SerialText, s.SaveExt);
}

std::int16_t formatCodeOf(const ListChoice &format)
{
    return std::int16_t(settings::formatCodeOfPosition(format.position));
}

void store(RunContext &run, const QString &path, EncodedAhead &encoded)
{
    const settings::BatchSettings &s = settings::batchSettings();
    report(run, QStringLiteral("Saving ") + s.OutName);
    // The reason begins with a space because it is appended to the file name.
    if (const QString reason = run.sources.refusalOfStore(path, run.log); !reason.isEmpty())
        throw RunFailure(QStringLiteral("Not saved: ") + s.OutName + reason);
    if (const std::optional<std::vector<std::uint8_t>> bytes =
            encoded.take({s.FormatCode, s.CompressCode}, run.picture.image(), run.takenAhead))
        kit::storeEncoded(platform::systemPath(path), *bytes);
    else
        kit::imkStore(platform::systemPath(path), run.picture.image(), s.FormatCode, s.CompressCode);
    // Reached only when the write did not throw; the guard identifies the file by a stat, so it
    // has to exist by now.
    run.sources.noteStored(path);
}

} // namespace

QString outputNameOf(const QString &fileName, const QString &serial, const QString &extension)
{
    if (!keepsItsName())
        return settings::batchSettings().RootName + serial + extension;
    if (fileName.size() < kExtensionLength)
        return {};
    return platform::withoutExtension(fileName) + extension;
}

QString serialText(qint64 number)
{
    // Longer numbers are not cut: 7 gives 00007, -42 gives -00042 and 123456 stays as it is.
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(5, u'0');
    return number < 0 ? u'-' + digits : digits;
}

StoreRecipe storeRecipeOfChoices(RunContext &run)
{
    const settings::BatchSettings &s = settings::batchSettings();
    const std::int16_t format = formatCodeOf(run.frontEnd.outputFormat());
    return {format, settings::compressionCode(format, s.Compress, s.JpegQuality, s.CompressCode)};
}

void SaveImage(RunContext &run, EncodedAhead encoded)
{
    settings::BatchSettings &s = settings::batchSettings();
    const ListChoice format = run.frontEnd.outputFormat();
    s.SaveExt = u'.' + format.text;
    s.OutName = outputName();
    // Checked before the path is joined, and thrown outside underRunPolicy, so the halt choice
    // passed there does not cover it.
    if (!platform::isEntryName(s.OutName))
        throw RunFailure(QStringLiteral("Not saved: ") + s.OutName +
                         QStringLiteral(" would leave the destination folder"));
    const QString path = platform::joinPath(s.DestPath, s.OutName);
    s.FormatCode = formatCodeOf(format);
    settings::SetCompression();
    underRunPolicy(
        run, [&] { store(run, path, encoded); }, run.frontEnd.haltOnSaveError(),
        QStringLiteral("ERROR SAVING: ") + s.OutName);
}

} // namespace orvell::engine
