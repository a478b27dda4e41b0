// A batch run loads and renders the pictures after the current one ahead of their turn, on as
// many threads as the process has cores: it must store and report what a run of one picture at a
// time stores and reports.

#include "engine/picturesahead.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "engine/batchrun.h"
#include "engine/palettefile.h"
#include "enginefixture.h"
#include "kit/codec.h"
#include "kit/picturetable.h"
#include "settings/batchsettings.h"
#include "support/folderbytes.h"
#include "support/heldtoonecore.h"

namespace orvell::engine {
namespace {

struct RunOutcome {
    QStringList lines; // the log without the time of its end
    test::Snapshot files;
};

class PicturesAheadTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    // More pictures than a machine has cores, of several formats and sizes, with a damaged one
    // and a missing one among them.
    QStringList manyPictures()
    {
        const QString kinds[] = {"images/bmp/pal8.bmp",
                                 "images/jpg/hopper.jpg",
                                 "images/png/basn2c08.png",
                                 "images/bmp/rgb24.bmp",
                                 "photos/EveningGlow-grey-640x400.jpg",
                                 "images/tga/200x32_rgb_tl_raw.tga",
                                 "images/pcx/allegro.pcx",
                                 "malformed/badbitcount.bmp"};
        QStringList pictures;
        for (int i = 0; i < 40; ++i) {
            const QString &kind = kinds[i % std::size(kinds)];
            pictures << addPicture(kind, QString("P%1.%2").arg(i, 2, 10, QChar('0')).arg(kind.right(3)));
        }
        pictures.insert(17, path("MISSING.BMP"));
        return pictures;
    }

    RunOutcome runInto(const QString &folder)
    {
        s.DestPath = createDir(folder);
        keepLog();
        BatchRun(m_run);
        m_run.log.close();
        QStringList lines = logLines();
        lines.replaceInStrings(QRegularExpression("^Processing completed: .*"), "Processing completed");
        return {lines, test::snapshotOf(s.DestPath.toStdString())};
    }
};

TEST_F(PicturesAheadTest, EveryProcessStoresAndReportsOnAllCoresWhatItDoesOnOne)
{
    const struct {
        const char *name;
        int renderMode;
        const char *colours;
        int dither;
    } cases[] = {
        {"none", 0, "236", 0},         {"grey", 1, "236", 0},    {"to the palette", 2, "236", 0},
        {"236 dithered", 3, "236", 1}, {"16 plain", 3, "16", 0}, {"32k", 3, "32k", 1},
        {"16M", 3, "16M", 0},
    };
    ASSERT_EQ(loadPaletteFile(m_run.scratch, addPicture("images/bmp/pal8.bmp", "PALETTE.BMP")), QString());
    pick(manyPictures());
    const int picturesBefore = kit::livePictureCount();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s.RenderMode = std::int16_t(c.renderMode);
        s.Dither = std::int16_t(c.dither);
        chooseColours(c.colours);

        const RunOutcome onAll = runInto(QString("all-") + c.name);
        RunOutcome onOne;
        {
            const test::HeldToOneCore held;
            onOne = runInto(QString("one-") + c.name);
        }

        EXPECT_EQ(onAll.lines, onOne.lines);
        EXPECT_EQ(onAll.lines.filter(QRegularExpression("^ERROR: ")).size(), 6);
        EXPECT_EQ(onAll.files.size(), 35u);
        EXPECT_EQ(onAll.files, onOne.files);
        EXPECT_EQ(kit::livePictureCount(), picturesBefore);
    }
}

TEST_F(PicturesAheadTest, AColourCountChangedDuringTheRunHoldsFromTheNextPicture)
{
    s.RenderMode = 3;
    s.Dither = 0;
    chooseColours("236");
    pick({addPicture("images/jpg/hopper.jpg", "A.JPG"), addPicture("images/jpg/hopper.jpg", "B.JPG"),
          addPicture("images/jpg/hopper.jpg", "C.JPG")});
    atOpening(2, [&] { chooseColours("16"); }); // after the first picture's colours

    runInto("out");

    EXPECT_GT(kit::decodePicture(path("out/A.BMP")).palette.size(), 16u);
    EXPECT_EQ(kit::decodePicture(path("out/B.BMP")).palette.size(), 16u);
    EXPECT_EQ(kit::decodePicture(path("out/C.BMP")).palette.size(), 16u);
}

// B is a copy of A rewritten as A's turn ends, so it is read, rendered and encoded at its own
// turn; A's store takes what was encoded ahead, unless the picture to store is not the one it was
// encoded of (widened from its palette for "16M").
TEST_F(PicturesAheadTest, WhatWasEncodedAheadIsWhatTheStoreWritesItself)
{
    const QString a = addPicture("images/bmp/pal8.bmp", "A.BMP");
    const QString b = addPicture("images/bmp/pal8.bmp", "B.BMP");
    pick({a, b});
    const struct {
        const char *name;
        int renderMode;
        const char *colours;
    } processes[] = {{"none", 0, "236"}, {"236 dithered", 3, "236"}, {"16M", 3, "16M"}};
    for (const auto &process : processes) {
        for (const QString format : {"BMP", "TIF", "TGA", "PCX", "JPG"}) {
            SCOPED_TRACE(format.toStdString() + " " + process.name);
            s.RenderMode = std::int16_t(process.renderMode);
            s.Dither = 1;
            chooseColours(process.colours);
            chooseFormat(format);
            atOpening(1, [&] {
                QFile picture(b);
                ASSERT_TRUE(picture.open(QIODevice::ReadWrite));
                const QByteArray bytes = picture.readAll();
                ASSERT_TRUE(picture.seek(0));
                ASSERT_EQ(picture.write(bytes), bytes.size());
            });

            runInto(QString("out-") + process.name + format);

            const QString out = path(QString("out-") + process.name + format + "/");
            const std::string stored = test::readBytes((out + "A." + format).toStdString());
            EXPECT_FALSE(stored.empty());
            EXPECT_EQ(stored, test::readBytes((out + "B." + format).toStdString()));
        }
    }
}

} // namespace
} // namespace orvell::engine
