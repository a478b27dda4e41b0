/*
 * Holds the process's single settings record, fills it with start-up values and derives its
 * compression code. The code depends on the format, the compression choice and the JPEG quality,
 * so SetCompression has to run again after a change to one of them.
 */
#include "batchsettings.h"

#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::settings {

BatchSettings &batchSettings()
{
    static BatchSettings record;
    return record;
}

std::int16_t compressionCode(std::int16_t formatCode, std::int16_t compress, std::int16_t jpegQuality,
                             std::int16_t had)
{
    // Only the value 1 turns compression on; with another value, even JPEG gets 0 rather than its
    // quality, and an unknown format loses its previous code.
    if (compress != 1)
        return 0;
    switch (formatCode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 0;
    case 3: return 0;
    case 4: return 1;
    case 5: return 0;
    case 6: return 2;
    case 7: return jpegQuality;
    case 8: return 0; // PNG is always compressed at its highest level
    case 9: return 0;
    default: return had; // an unknown format keeps the code it had
    }
}

void SetCompression()
{
    BatchSettings &s = batchSettings();
    // The current code goes in as the fallback, so an unknown format leaves it unchanged while
    // compression is on.
    s.CompressCode = compressionCode(s.FormatCode, s.Compress, s.JpegQuality, s.CompressCode);
}

void setStartUpValues(const QString &workingFolder)
{
    BatchSettings &s = batchSettings();
    s.SourceFiles.clear();
    s.FileCount = 0;
    s.RenderMode = kRenderToColourCount;
    s.ShowImages = true;
    s.NamingMode = kKeepSourceNames;
    s.StartNumber = 0;
    s.RootName = QString(kDefaultRootName);
    s.SaveExt = u'.' + savFormatEntries().at(kDefaultFormatPosition);
    s.JpegQuality = kDefaultJpegQuality;
    s.FormatCode = std::int16_t(formatCodeOfPosition(kDefaultFormatPosition));
    s.Compress = 1;
    // Must follow the three assignments above, which it reads. For the default BMP, code 3, the
    // result is 0.
    SetCompression();
    s.ColorCount = kDefaultColourCount;
    s.Dither = 1;
    s.SourcePath = workingFolder;
    s.DestPath = workingFolder;
    s.SerialText = QStringLiteral("0000");
    s.PalettePath = workingFolder;
    s.PaletteName = QStringLiteral("NewPal");
    // Copies the extension set above, ".BMP" at start-up, so SaveExt has to be filled first.
    s.PaletteExt = s.SaveExt;
    s.PaletteChosen = false;
    s.LogPath = workingFolder;
    s.LogName = QStringLiteral("LogFile.txt");
    s.KeepLog = true;
    s.AbortRequested = false;
}

} // namespace orvell::settings
