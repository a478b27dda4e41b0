/*
 * Runs batches of one or two pictures under different render modes and checks the traces the
 * colour step leaves: the log's messages, the stored picture's depth and palette, and the
 * ColorCount setting. processMessages makes the run and cuts out the log lines between loading and
 * saving. output() then loads the stored picture back, so it has to follow a run that stored one.
 * The typed colour count is tested both through a run and by calling CheckColorCount directly.
 */
#include "engine/processcolors.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "engine/batchrun.h"
#include "enginefixture.h"
#include "kit/imk.h"
#include "settings/batchsettings.h"

namespace orvell::engine {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

class ProcessColorsTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        EngineTest::SetUp();
        createDir("out");
        s.DestPath = path("out");
        m_frontEnd.onPictureShown = [this](const kit::PictureBuffer &) { ++m_redraws; };
    }

    // Runs one picture and returns the run's messages between "Loaded." and "Saving", or the end
    // of the run when the picture is not stored.
    QStringList processMessages(const QString &testPicture)
    {
        // A test may call this twice, and the source of the first call would still lie there under
        // the same name.
        QFile::remove(path("PIC.BMP"));
        pick({addPicture(testPicture, "PIC.BMP")});
        keepLog();
        BatchRun(m_run);
        const QStringList log = logLines();
        // The + 1 steps past the "Loaded." line itself. When there is no such line, indexOf gives
        // -1 and the slice starts at the top of the log.
        const qsizetype from = log.indexOf("PIC.BMP Loaded.") + 1;
        // The expression has to match a whole line, hence the closing .* after both choices.
        const qsizetype to = log.indexOf(QRegularExpression("(Saving |Processing completed: ).*"));
        return log.mid(from, to - from);
    }

    kit::Picture output() const
    {
        const kit::PictureRef picture(kit::imkLoad(path("out/PIC.BMP"), 0, 0));
        return picture.picture();
    }

    // Counts over the whole test and is not reset by a run, so the test that compares it makes a
    // single run.
    int m_redraws = 0;
};

TEST_F(ProcessColorsTest, GreyWorksOnThePictureAsLoaded)
{
    s.RenderMode = 1;
    EXPECT_EQ(processMessages("images/bmp/pal8.bmp"), QStringList{"Rendering to Greyscale... "});
    const kit::Picture grey = output();
    EXPECT_EQ(grey.bitsPerPixel, 8);
    for (const kit::Rgb &c : grey.palette)
        EXPECT_TRUE(c.r == c.g && c.g == c.b);
}

TEST_F(ProcessColorsTest, TrueColourPictureIsReducedWithoutConversion)
{
    s.RenderMode = 3;
    // The picture has 24 bits already, so no "Converting to true color..." line comes before the
    // reduction.
    EXPECT_EQ(processMessages("images/bmp/rgb24.bmp"), QStringList{"Rendering to 236 colors..."});
    EXPECT_EQ(output().bitsPerPixel, 8);
    EXPECT_EQ(s.ColorCount, 236);
}

TEST_F(ProcessColorsTest, SixteenMillionOnlyConverts)
{
    s.RenderMode = 3;
    s.ShowImages = false;
    chooseColours("16M");
    EXPECT_EQ(processMessages("images/bmp/pal8.bmp"), QStringList{"Converting to true color..."});
    EXPECT_EQ(output().bitsPerPixel, 24);
    EXPECT_EQ(m_redraws, 1) << "the conversion is shown even with Show Images? unchecked, and only it";
}

TEST_F(ProcessColorsTest, ThirtyTwoThousandColours)
{
    s.RenderMode = 3;
    chooseColours("32k");
    EXPECT_EQ(processMessages("images/bmp/rgb24.bmp"), QStringList{"Rendering to 32768 colors..."});
    const kit::Picture result = output();
    // 32768 colours are more than the 256 an 8-bit palette can index, so the result keeps 24 bits.
    EXPECT_EQ(result.bitsPerPixel, 24);
}

TEST_F(ProcessColorsTest, ToPaletteWithAndWithoutALoadedPalette)
{
    s.RenderMode = 2;
    EXPECT_EQ(processMessages("images/bmp/rgb24.bmp"),
              (QStringList{"Rendering to your Palette... ", "ERROR: No palette loaded"}));
    EXPECT_TRUE(entries("out").isEmpty()) << "a picture not remapped is not stored";

    // The palette is taken from the picture in the run's scratch buffer, which was empty for the
    // run above.
    m_run.scratch.setImage(kit::imkLoad(addPicture("images/bmp/pal4.bmp", "PAL.BMP"), 0, 0));
    EXPECT_EQ(processMessages("images/bmp/rgb24.bmp"), QStringList{"Rendering to your Palette... "});
    EXPECT_EQ(output().palette, kit::pictureOf(m_run.scratch.image()).palette);
}

TEST_F(ProcessColorsTest, TypedCountOutOfRangeIsCorrectedOnce)
{
    s.RenderMode = 3;
    m_frontEnd.colours = {"999", -1}; // typed over the list
    // Two pictures, because a check that left the bad count in place would show a box for each.
    // The correction puts 236 back into the field, and both pictures are reduced to that.
    pick({addPicture("images/bmp/rgb24.bmp", "A.BMP"), addPicture("images/bmp/rgb24.bmp", "B.BMP")});
    keepLog();
    BatchRun(m_run);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              (MessageRecord{"Valid numbers between 2 and 256!", MessageIcon::Exclamation, "ENTRY ERROR:"}));
    EXPECT_EQ(m_frontEnd.colours.text, "236");
    EXPECT_EQ(logLines().filter("Rendering to 236 colors...").size(), 2);
}

TEST_F(ProcessColorsTest, TypedCountIsTheNumberAtTheStartOfTheText)
{
    // 2 and 256 are the two ends of the valid range. A typed "32k" is read as 32, unlike the
    // list's own 32k entry, which gives 32768 colours.
    const struct {
        const char *typed;
        std::int32_t count;
    } cases[] = {{"12 colours", 12}, {"2", 2}, {"256", 256}, {"32k", 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        m_frontEnd.colours = {c.typed, -1};
        CheckColorCount(m_run);
        EXPECT_EQ(s.ColorCount, c.count);
    }
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
} // namespace orvell::engine
