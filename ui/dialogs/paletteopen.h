#pragma once

#include "ui/dialogs/browserdialog.h"

namespace orvell::ui {

/// "Load Palette:" — the picture file whose palette the "To Palette" process remaps to. OK takes
/// the file list's current entry into PalettePath and PaletteName and sets PaletteChosen; Cancel
/// clears PaletteChosen.
class PaletteOpen : public BrowserDialog {
    Q_OBJECT

public:
    /// Opens at PalettePath.
    explicit PaletteOpen(QWidget *parent = nullptr);

private:
    void okAction() override;
    void cancelAction() override;
};

} // namespace orvell::ui
