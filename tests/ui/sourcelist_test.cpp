// Pictures that reach the source list from outside the pickers, through the real window: the
// files named on the command line and the files dropped on the list.

#include "ui/main/sourcelist.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include <optional>

#include "engine/runcontrol.h"
#include "paneltest.h"
#include "settings/batchsettings.h"
#include "support/testdata.h"

namespace orvell::ui::test {
namespace {

// Gives each test a "pics" folder with two pictures and a text file. The names vary in letter case
// and extension, "A.BMP" and "b.jpeg", so that recognising pictures may depend on neither.
class SourceListTest : public PanelTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        PanelTest::SetUp();
        showPanel();
        createDir("pics");
        QFile::copy(orvell::test::testData("images/bmp/rgb24.bmp"), path("pics/A.BMP"));
        QFile::copy(orvell::test::testData("images/jpg/hopper.jpg"), path("pics/b.jpeg"));
        createFile("pics/NOTES.TXT", "not a picture");
    }

    // Reads the names from the visible list rather than from the settings, so the two can be
    // checked against each other.
    QStringList listed() const
    {
        auto *list = control<QListWidget>("List1");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    // Drags the files over the list and drops them, as a file manager does; whether each step
    // was accepted.
    std::pair<bool, bool> drop(const QStringList &paths)
    {
        // The events hold only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        // A Qt item view receives its drag and drop events through the viewport, so they are sent
        // there and not to the list itself.
        QWidget *viewport = control<QListWidget>("List1")->viewport();
        const QPoint middle = viewport->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even when the entering drag was refused, so that its own check is
        // tested too. sendEvent delivers at once, and the accepted flags can be read straight
        // afterwards.
        QApplication::sendEvent(viewport, &enter);
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        return {enter.isAccepted(), dropped.isAccepted()};
    }
};

TEST_F(SourceListTest, PicturesNamedOnTheCommandLineAreListedAsIfPickedAndNoDialogOpens)
{
    // Two of the four names must drop out, the text file and the missing file, which leaves the
    // label at "(2)" with the order kept.
    EXPECT_TRUE(panel().takeSourcePictures(
        {path("pics/A.BMP"), path("pics/NOTES.TXT"), path("pics/none.bmp"), path("pics/b.jpeg")}));
    EXPECT_EQ(listed(), (QStringList{"A.BMP", "b.jpeg"})) << "the text file and the missing one are left out";
    EXPECT_EQ(control<QLabel>("PicNumber")->text(), "(2)");
    EXPECT_EQ(s.FileCount, 2);
    EXPECT_EQ(s.SourceFiles, (QStringList{path("pics/A.BMP"), path("pics/b.jpeg")}));
    EXPECT_EQ(s.SourcePath, path("pics") + "/");
    EXPECT_EQ(m_cancelledDialogs, QStringList()) << "no destination dialog at start-up";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SourceListTest, NoPictureAmongTheNamesLeavesTheListAsItWas)
{
    const QString sourcePath = s.SourcePath;
    const QString count = control<QLabel>("PicNumber")->text();
    // A folder that exists is no picture either, so both names are refused and nothing may change.
    EXPECT_FALSE(panel().takeSourcePictures({path("pics/NOTES.TXT"), path("pics")}));
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(control<QLabel>("PicNumber")->text(), count);
    EXPECT_EQ(s.SourcePath, sourcePath);
}

TEST_F(SourceListTest, DroppedPictureFilesAreTakenWhenNoRunIsGoingOn)
{
    const struct {
        const char *name;
        QStringList files;
        bool duringARun;
        bool taken;
    } cases[] = {
        {"pictures", {path("pics/b.jpeg"), path("pics/A.BMP")}, false, true},
        {"a picture among other files", {path("pics/NOTES.TXT"), path("pics/A.BMP")}, false, true},
        {"no picture", {path("pics/NOTES.TXT")}, false, false},
        {"pictures during a run", {path("pics/A.BMP")}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same single listed picture, so a refused drop can be
        // recognised by that picture still being there.
        panel().takeSourcePictures({path("pics/b.jpeg")});
        std::pair<bool, bool> accepted;
        {
            // The run object lives only inside this block and is created only for the case that
            // needs it. It marks the window's own run control as busy during the drop and is gone
            // before the checks and the next case.
            std::optional<engine::RunInProgress> run;
            if (c.duringARun)
                run.emplace(panel().run().control);
            accepted = drop(c.files);
        }
        EXPECT_EQ(accepted.first, c.taken) << "drag entering";
        EXPECT_EQ(accepted.second, c.taken) << "drop";
        // A drop that is taken replaces the list instead of adding to it: two dropped pictures
        // give "(2)", not "(3)". A refused one leaves b.jpeg and "(1)".
        const QStringList expected = c.taken ? picturesAmong(c.files) : QStringList{path("pics/b.jpeg")};
        EXPECT_EQ(s.SourceFiles, expected);
        EXPECT_EQ(control<QLabel>("PicNumber")->text(), QString("(%1)").arg(expected.size()));
    }
}

} // namespace
} // namespace orvell::ui::test
