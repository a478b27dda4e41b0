#pragma once

namespace orvell::engine {

/// Opens the source file picker; true when the user chose files (SourceFiles holds them).
bool PickSourceFiles();

/// Opens the destination folder picker and writes DestPath, chosen or kept, into DestPathBox.
/// Always true.
bool PickDestination();

/// Opens the palette file picker until a valid palette picture is chosen or the user cancels;
/// the chosen palette is loaded into ScratchFrame. True when a palette was loaded.
bool PickPalette();

/// Opens the palette save dialog, which sets the palette file's name, format and colours; true
/// when the user accepted it.
bool PickPaletteSaveName();

} // namespace orvell::engine
