/*
 * Checks how a PaletteSave dialog builds a palette file's name, format and colour count. A clicked
 * format button writes its extension and number to the shared settings at once, whereas name,
 * folder and colour count wait for OK or an accepted Enter. Constructing the dialog resets the
 * format to BMP, even before start(). The tests cover the rules for extensions, what Cancel leaves
 * behind, a refused name and a full path typed as the name.
 */
#include "ui/dialogs/palettesave.h"

#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogtest.h"
#include "settings/batchsettings.h"

namespace orvell::ui {
namespace {

class PaletteSaveTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        createFile("MYPAL.BMP");
    }
};

using Steps = std::function<void(PaletteSave &)>;

void chooseOption(const PaletteSave &d, const char *option)
{
    // A real click sends the button's clicked signal, as a user's would. Calling setChecked()
    // would not send it.
    QTest::mouseClick(test::childOf<QRadioButton>(&d, option), Qt::LeftButton);
}

// Builds the steps for cases that differ only in typed name and format button.
Steps nameAndFormat(const QString &name, const char *option)
{
    // The captures are copies because the steps run long after this function has returned and its
    // parameters are gone.
    return [=](PaletteSave &d) {
        d.findChild<QLineEdit *>("Text1")->setText(name);
        chooseOption(d, option);
    };
}

TEST_F(PaletteSaveTest, OkStoresTheNameWithTheChosenExtension)
{
    // A name with a period that is longer than four characters loses its last four before the
    // extension is added. MYPAL.TIF becomes MYPAL and then MYPAL.TGA, and MY.PALETTE loses ETTE
    // and becomes MY.PAL.BMP. A.B and P.AB are too short to be cut, and NewPal has no period, so
    // these just gain the extension.
    const struct {
        const char *name;
        Steps steps;
        QString paletteName;
        QString paletteExt;
        int paletteFormat;
        int paletteColors;
    } cases[] = {
        {"the default name with BMP", [](PaletteSave &) {}, "NewPal.BMP", ".BMP", 3, 236},
        {"an extension replaced", nameAndFormat("MYPAL.TIF", "PalFmtOption4"), "MYPAL.TGA", ".TGA", 2, 236},
        {"the last four characters go whatever they are", nameAndFormat("MY.PALETTE", "PalFmtOption1"),
         "MY.PAL.BMP", ".BMP", 3, 236},
        {"a short name with a period is kept whole", nameAndFormat("A.B", "PalFmtOption2"), "A.B.TIF", ".TIF",
         1, 236},
        {"a four-character name with a period is kept whole", nameAndFormat("P.AB", "PalFmtOption1"),
         "P.AB.BMP", ".BMP", 3, 236},
        {"a clicked file with DIB",
         [](PaletteSave &d) {
             test::clickEntry(test::childOf<QListWidget>(&d, "File1"), 0);
             // The click puts the full file name in the box, so its .BMP is what the DIB choice
             // then replaces.
             EXPECT_EQ(test::childOf<QLineEdit>(&d, "Text1")->text(), "MYPAL.BMP");
             chooseOption(d, "PalFmtOption3");
         },
         "MYPAL.DIB", ".DIB", 5, 236},
        {"the colour count chosen",
         [](PaletteSave &d) { test::childOf<QComboBox>(&d, "ColorSelect")->setCurrentIndex(2); },
         "NewPal.BMP", ".BMP", 3, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // OK stores the finished name, such as MYPAL.TGA, so the next case must start again from
        // NewPal.
        settings::batchSettings().PaletteName = "NewPal";
        PaletteSave dialog;
        dialog.start("NewPal", "*.*", m_dir.path());
        const int result = test::execWith(dialog, [&] {
            c.steps(dialog);
            // Every case ends with the same OK, so its steps only fill in the dialog.
            test::clickButton(&dialog, "Command1");
        });
        EXPECT_EQ(result, QDialog::Accepted);
        const settings::BatchSettings &s = settings::batchSettings();
        EXPECT_EQ(s.PalettePath, m_dir.path() + "/");
        EXPECT_EQ(s.PaletteName, c.paletteName);
        EXPECT_EQ(s.PaletteExt, c.paletteExt);
        EXPECT_EQ(s.PaletteFormat, c.paletteFormat);
        EXPECT_EQ(s.PaletteColors, c.paletteColors);
    }
}

TEST_F(PaletteSaveTest, EachOpeningStartsFromBmpAnd236AndCancelKeepsTheFormatClickedLast)
{
    PaletteSave first;
    first.start("NewPal", "*.*", m_dir.path());
    test::execWith(first, [&] {
        // Index 2 is the entry for 64 colours, as the table above shows. Cancel must not store it,
        // so 236 is expected below.
        test::childOf<QComboBox>(&first, "ColorSelect")->setCurrentIndex(2);
        chooseOption(first, "PalFmtOption2");
        test::clickButton(&first, "Command2");
    });
    const settings::BatchSettings &s = settings::batchSettings();
    // The TIF format outlives Cancel because the click had already stored it.
    EXPECT_EQ(s.PaletteExt, ".TIF");
    EXPECT_EQ(s.PaletteFormat, 1);
    EXPECT_EQ(s.PaletteColors, 236);
    EXPECT_EQ(s.PaletteName, "NewPal");
    // The folder has no closing separator, which OK would have added, so Cancel did not write it.
    EXPECT_EQ(s.PalettePath, m_dir.path());

    PaletteSave again;
    // start() has not been called on this dialog: its constructor alone must select 236 and BMP.
    // The reference s still refers to the shared settings, so the checks below see TIF replaced
    // there.
    EXPECT_EQ(test::childOf<QComboBox>(&again, "ColorSelect")->currentText(), "236");
    EXPECT_EQ(test::childOf<QComboBox>(&again, "ColorSelect")->count(), 6);
    EXPECT_TRUE(test::childOf<QRadioButton>(&again, "PalFmtOption1")->isChecked());
    EXPECT_EQ(s.PaletteExt, ".BMP");
    EXPECT_EQ(s.PaletteFormat, 3);
}

TEST_F(PaletteSaveTest, EnterAcceptsAPassingNameAndRefusesABadOne)
{
    PaletteSave dialog;
    dialog.start("NewPal", "*.*", m_dir.path());
    const int result = test::execWith(dialog, [&] {
        auto *name = test::childOf<QLineEdit>(&dialog, "Text1");
        test::typeAndEnter(name, "MY PAL");
        EXPECT_TRUE(dialog.isVisible());
        // A refusal puts back the current file's name, and with no current file that leaves the
        // box empty.
        EXPECT_EQ(name->text(), "") << "the file list has no current entry";
        // The same dialog accepts the next name. MYPAL2 has no period, so it is kept whole and
        // becomes MYPAL2.BMP.
        test::typeAndEnter(name, "MYPAL2");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(settings::batchSettings().PaletteName, "MYPAL2.BMP");
    EXPECT_EQ(m_boxes,
              (std::vector<platform::MessageRecord>{
                  {"MY PAL is an invalid file name.", platform::MessageIcon::Exclamation, "Bad File Name"}}));
}

TEST_F(PaletteSaveTest, AFullPathTypedAsTheNameIsTakenAsItIs)
{
    const QString elsewhere = createDir("elsewhere");
    PaletteSave dialog;
    dialog.start("NewPal", "*.*", m_dir.path());
    const int result = test::execWith(dialog, [&] {
        // The format must be chosen first, because Enter on a good name closes the dialog.
        chooseOption(dialog, "PalFmtOption2");
        test::typeAndEnter(test::childOf<QLineEdit>(&dialog, "Text1"), elsewhere + "/SUNSET.PAL");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const settings::BatchSettings &s = settings::batchSettings();
    // The typed path is split after its last separator and replaces the folder given to start().
    // The name part still follows the extension rule, so SUNSET.PAL becomes SUNSET.TIF.
    EXPECT_EQ(s.PalettePath, elsewhere + "/");
    EXPECT_EQ(s.PaletteName, "SUNSET.TIF");
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
} // namespace orvell::ui
