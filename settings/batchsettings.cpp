#include "batchsettings.h"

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

} // namespace orvell::settings
