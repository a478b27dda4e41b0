#pragma once

class QLineEdit;
class QWidget;

namespace orvell::kit {
class PictureBuffer;
}

namespace orvell::ui {

/// Opens the source file picker; true when the user chose files (SourceFiles holds them).
bool PickSourceFiles(QWidget *window);

/// Opens the destination folder picker and writes DestPath, chosen or kept, into the
/// destination box. Always true.
bool PickDestination(QWidget *window, QLineEdit *destPathBox);

/// Opens the palette file picker until a valid palette picture is chosen or the user cancels;
/// the chosen palette is loaded into the buffer (ScratchFrame). True when a palette was loaded.
bool PickPalette(QWidget *window, kit::PictureBuffer &scratch);

/// Opens the palette save dialog, which sets the palette file's name, format and colours; true
/// when the user accepted it.
bool PickPaletteSaveName(QWidget *window);

/// Opens the log file dialog, which sets LogPath and LogName.
void PickLogFile(QWidget *window);

} // namespace orvell::ui
