#pragma once

#include "ui/dialogs/browserdialog.h"

namespace orvell::ui {

/// "Save Palette As:" — the palette file a palette run writes: its folder and name, its format
/// and its number of colours. Each opening starts from BMP and 236 colours; a format option sets
/// PaletteExt and PaletteFormat at once. OK stores PalettePath, PaletteName (its extension
/// replaced by PaletteExt; a full path typed as the name gives both) and PaletteColors; Cancel
/// writes nothing more.
class PaletteSave : public BrowserDialog {
    Q_OBJECT

public:
    /// Opens at PalettePath, with PaletteName in the name box.
    explicit PaletteSave(QWidget *parent = nullptr);

    /// The stored name of a palette file: a name holding a period loses its last four characters
    /// (its dot and three-letter extension) unless that would leave nothing, then the extension
    /// is appended.
    static QString paletteFileName(const QString &typed, const QString &extension);

private:
    void fillColourCounts();
    void connectFormatOptions();
    void okAction() override;
    void cancelAction() override;
};

} // namespace orvell::ui
