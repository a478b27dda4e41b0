/*
 * Calls SaveImage directly on a small picture held in the run, with no batch around it, and checks
 * the name and compression code it settles on. SaveImage leaves both in the settings, as OutName
 * and CompressCode, and reports the name as it saves.
 */
#include "engine/saveimage.h"

#include <gtest/gtest.h>

#include "enginefixture.h"
#include "kit/imk.h"
#include "settings/batchsettings.h"

namespace orvell::engine {
namespace {

class SaveImageTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        EngineTest::SetUp();
        m_run.picture.setImage(kit::imkInit(24, 8, 8, 0x336699));
    }
};

TEST_F(SaveImageTest, CompressionArgumentOfEveryFormat)
{
    // With Compress at 1 the code depends on the format: 80 for JPG, 1 for TIF, 2 for PCX and 0
    // for BMP, TGA and DIB. With Compress at 0 it is 0.
    const struct {
        const char *entry;
        int compress;
        int code;
    } cases[] = {
        {"JPG", 1, 80}, {"JPG", 0, 0}, {"TIF", 1, 1}, {"TIF", 0, 0}, {"PCX", 1, 2},
        {"BMP", 1, 0},  {"TGA", 1, 0}, {"DIB", 1, 0}, {"PCX", 0, 0},
    };
    s.NamingMode = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " compress " << c.compress);
        chooseFormat(c.entry);
        s.Compress = std::int16_t(c.compress);
        m_run.sources.endRun(); // each store a run of its own
        SaveImage(m_run);
        EXPECT_EQ(s.CompressCode, c.code);
        EXPECT_EQ(m_frontEnd.status, QStringLiteral("Saving VRN") + s.SerialText + "." + c.entry);
    }
}

TEST_F(SaveImageTest, OutputNames)
{
    // A kept name loses its last four characters, whatever they are, before the new extension is
    // added. "IMAGE1" loses "AGE1" and gives "IM.BMP"; "photo.jpeg" loses "jpeg" but not its dot
    // and gives "photo..BMP".
    const struct {
        const char *name;
        int naming;
        const char *root;
        const char *fileName;
        const char *format;
        const char *expected;
    } cases[] = {
        {"kept name", 0, "VRN", "PHOTO.TIF", "BMP", "PHOTO.BMP"},
        {"no extension", 0, "VRN", "IMAGE1", "BMP", "IM.BMP"},
        {"long extension", 0, "VRN", "photo.jpeg", "BMP", "photo..BMP"},
        {"serial", 1, "AB", "PHOTO.TIF", "TGA", "AB00000.TGA"},
        {"long root used as stored", 1, "ROOTS", "PHOTO.TIF", "BMP", "ROOTS00000.BMP"},
    };
    createDir("out");
    s.DestPath = path("out");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s.NamingMode = std::int16_t(c.naming);
        s.RootName = c.root;
        s.FileName = c.fileName;
        // Set anew in each pass, so that both serial rows expect 00000.
        s.SerialText = serialText(0);
        chooseFormat(c.format);
        SaveImage(m_run);
        EXPECT_EQ(s.OutName, c.expected);
        EXPECT_TRUE(entries("out").contains(c.expected));
    }
}

TEST_F(SaveImageTest, SerialTexts)
{
    EXPECT_EQ(serialText(7), "00007");
    EXPECT_EQ(serialText(32767), "32767");
    // The sign comes on top of the five digits, and a longer number is not cut.
    EXPECT_EQ(serialText(-5), "-00005");
    EXPECT_EQ(serialText(123456), "123456");
}

} // namespace
} // namespace orvell::engine
