#include "batchsettings.h"

#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::settings {

BatchSettings &batchSettings()
{
    static BatchSettings record;
    return record;
}

void SetCompression()
{
    BatchSettings &s = batchSettings();
    if (s.Compress != 1) {
        s.CompressCode = 0;
        return;
    }
    switch (s.FormatCode) {
    case 0: s.CompressCode = 0; break;
    case 1: s.CompressCode = 1; break;
    case 2: s.CompressCode = 0; break;
    case 3: s.CompressCode = 0; break;
    case 4: s.CompressCode = 1; break;
    case 5: s.CompressCode = 0; break;
    case 6: s.CompressCode = 2; break;
    case 7: s.CompressCode = s.JpegQuality; break;
    case 8: s.CompressCode = 0; break; // PNG is always compressed at its highest level
    case 9: s.CompressCode = 0; break;
    default: break; // an unknown format keeps the code it had
    }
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
    SetCompression();
    s.ColorCount = kDefaultColourCount;
    s.Dither = 1;
    s.SourcePath = workingFolder;
    s.DestPath = workingFolder;
    s.SerialText = QStringLiteral("0000");
    s.PalettePath = workingFolder;
    s.PaletteName = QStringLiteral("NewPal");
    s.PaletteExt = s.SaveExt;
    s.PaletteChosen = false;
    s.LogPath = workingFolder;
    s.LogName = QStringLiteral("LogFile.txt");
    s.KeepLog = true;
    s.AbortRequested = false;
}

} // namespace orvell::settings
