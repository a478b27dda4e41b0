#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

namespace orvell::settings {

/// The one record of shared state: the user's choices and the state of the run in progress.
///
/// Counts, indexes, the start number and picture sizes are 32-bit so that long batches and large
/// pictures never wrap; the other numbers keep their 16-bit range.
struct BatchSettings {
    BatchSettings() = default;
    BatchSettings(const BatchSettings &) = delete;
    BatchSettings &operator=(const BatchSettings &) = delete;

    // User choices.
    QStringList SourceFiles;
    std::int32_t FileCount = 0;
    QString SourcePath;
    QString DestPath;
    std::int16_t RenderMode = 0;
    std::int32_t ColorCount = 0;
    std::int16_t Dither = 0;
    std::int16_t FormatCode = 0;
    std::int16_t Compress = 0;
    std::int16_t JpegQuality = 0;
    std::int16_t NamingMode = 0;
    QString RootName;
    std::int32_t StartNumber = 0;
    bool ShowImages = false;
    bool KeepLog = false;
    QString LogPath;
    QString LogName;
    QString PalettePath;
    QString PaletteName;
    QString PaletteExt;
    bool PaletteChosen = false;
    std::int16_t PaletteFormat = 0;
    std::int16_t PaletteColors = 0;

    // Run state.
    QString FileName;
    QString BaseName;
    QString SerialText;
    QString SaveExt;
    QString OutName;
    std::int16_t CompressCode = 0;
    std::int32_t PicWidth = 0;
    std::int32_t PicHeight = 0;
    QString StatusText;
    QString LogFile;
    std::int16_t LogChannel = 0;
    std::int16_t TilesAcross = 0;
    std::int16_t TilesDown = 0;
    std::int16_t TileWidth = 0;
    std::int16_t TileHeight = 0;
    std::int16_t TileX = 0;
    std::int16_t TileY = 0;
    bool AbortRequested = false;
};

/// The process-wide settings record; every window and routine reaches it here.
BatchSettings &batchSettings();

/// The CompressCode of a format code with the Compress and JpegQuality settings; `had` for an
/// unknown format.
std::int16_t compressionCode(std::int16_t formatCode, std::int16_t compress, std::int16_t jpegQuality,
                             std::int16_t had);

/// Derives CompressCode from FormatCode, Compress and JpegQuality.
void SetCompression();

/// Puts the main window's start-up values in the record: every choice at its default, every
/// folder the working folder (as the system gives it, without a separator added), nothing picked
/// and no run state. The batch command, the tests and the benchmarks start from them too.
void setStartUpValues(const QString &workingFolder);

} // namespace orvell::settings
