/*
 * Stands in for a window by creating its controls under one hidden widget and publishing raw
 * pointers to them in the global engine::panelControls(). The constructor fills that table first
 * and then resets the shared batch settings. Both are process-wide state, so only one panel at a
 * time should live: a second would replace the first one's pointers, and whichever is destroyed
 * first empties the table for both.
 */
#include "headlesspanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "engine/panelcontrols.h"
#include "kit/picbuf.h"
#include "platform/filenames.h"
#include "settings/batchsettings.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

namespace {

QComboBox *listOf(const QStringList &entries, int selected, bool editable, QWidget *window)
{
    auto *box = new QComboBox(window);
    box->setEditable(editable);
    box->addItems(entries);
    // Selected after the entries are added, since an index set on an empty box would not stick.
    box->setCurrentIndex(selected);
    return box;
}

// The window's start-up values (its defaults for every choice); the command line changes them.
void setStartUpValues()
{
    settings::BatchSettings &s = settings::batchSettings();
    s.RenderMode = settings::kRenderToColourCount;
    s.ShowImages = false; // nothing shows the preview
    s.NamingMode = 0;
    s.StartNumber = 0;
    s.RootName = QStringLiteral("VRN");
    s.SaveExt = QStringLiteral(".BMP");
    s.JpegQuality = settings::kDefaultJpegQuality;
    s.FormatCode = settings::kFormatBmp;
    s.Compress = 1;
    settings::SetCompression();
    s.ColorCount = settings::kDefaultColourCount;
    s.Dither = 1;
    s.SourcePath = platform::processFolder();
    s.DestPath = s.SourcePath;
    s.SerialText = QStringLiteral("0000");
    s.KeepLog = false;
    s.AbortRequested = false;
}

} // namespace

HeadlessPanel::HeadlessPanel()
    : m_window(std::make_unique<QWidget>())
{
    QWidget *window = m_window.get();
    engine::panelControls() = {
        .window = window,
        .List1 = new QListWidget(window),
        .SavFormat = listOf(settings::batchFormatEntries(), settings::kDefaultFormatPosition, false, window),
        .RenderColors =
            listOf(settings::renderColorsEntries(), settings::kDefaultColoursPosition, true, window),
        .LoadErrorTrap = new QCheckBox(window),
        .SaveErrorTrap = new QCheckBox(window),
        .StatusBox = new QLineEdit(QStringLiteral("Ready..."), window),
        .PicInfo = new QLineEdit(window),
        .DestPathBox = new QLineEdit(window),
        .PictureFrame = new kit::PicBuf(window),
        .ScratchFrame = new kit::PicBuf(window),
    };
    setStartUpValues();
}

HeadlessPanel::~HeadlessPanel()
{
    // This body runs before m_window is destroyed, so the table is emptied while the widgets still
    // exist and keeps no pointers to deleted ones.
    engine::panelControls() = {};
}

} // namespace orvell::cli
