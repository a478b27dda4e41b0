// The window's runs given names and files that would lose the user's data or forge its log, as
// "Begin Rendering" makes them: the log file dialog, then the run, then the log closed. Every
// file of the folders involved is compared byte for byte before and after, with the boxes and the
// log. Sources are picked by the names the file dialogs' listing gives.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/batchrun.h"
#include "engine/openlog.h"
#include "enginefixture.h"
#include "platform/filenames.h"
#include "platform/folderlisting.h"
#include "settings/batchsettings.h"
#include "support/folderbytes.h"
#include "support/startuplog.h"

namespace orvell::engine {
namespace {

namespace fs = std::filesystem;
using test::pictureA;
using test::pictureB;
using test::pictureLines;
using test::runLines;
using test::Snapshot;

// Names the picture whose rendering a stored file must hold; the bytes to compare with are made at
// run time by rendering().
enum class Rendering { OfA, OfB };

// One run: the files before it, the user's choices and the expected outcome. A file that neither
// stored nor log accounts for must come out with its old bytes, so a row names just what the run
// may add or replace.
struct WindowCase {
    const char *name;
    // May be empty. It is called once src/A.BMP and the out folder exist and before the first
    // snapshot, so its files count as the user's own.
    std::function<void(const fs::path &root)> arrange; ///< the files before the run, beside src/A.BMP
    std::vector<std::string> picked;                   ///< by folder and name's bytes, in list order
    std::string logName;                               ///< in the folder's root; empty: no log kept
    QString rootName;                                  ///< serial names with this root; empty: kept names
    std::map<std::string, Rendering> stored;           ///< files the run adds or replaces
    // No value is not the same as an empty list: without a value, the file called logName stays in
    // the byte comparison and must be unchanged.
    std::optional<std::vector<std::string>> log;       ///< the log after its header; none: not written
    // When empty, no box at all may appear.
    QString logRefusal;                                ///< the reason in the "LOG ERROR:" box
};

// GoogleTest finds this function by its name and argument type and uses it to show a row;
// otherwise it would print the bytes of the struct.
void PrintTo(const WindowCase &row, std::ostream *out)
{
    *out << row.name;
}

// 251 characters and the four of ".bmp" make 255, the longest name common Linux file systems take.
const std::string kLongStem(251, 'n');

// The log lines of picture B when its output name is already taken. B needs no conversion to true
// colour, so that line is absent; a row whose second picture is A has to spell its lines out. The
// "Saving" line comes before the refusal.
std::vector<std::string> refusedSecond(const std::string &shown, const std::string &saved)
{
    return {"\r",
            "Loading " + shown,
            shown + " Loaded.",
            "Rendering to 236 colors...",
            "Saving " + saved,
            "ERROR: Not saved: " + saved + " was already stored by this run"};
}

// The first three rows name a log file that must not be overwritten or waited for; the pictures
// are still stored, but without a log. In the rows after them the log is written, and its lines
// tell which stores were made and which were refused.
const WindowCase kWindowCases[] = {
    {"LogDialogNamingAPickedPictureIsRefused",
     [](const fs::path &root) { test::writeBytes(root / "src/B.BMP", pictureB()); },
     {"src/A.BMP", "src/B.BMP"},
     "src/A.BMP",
     {},
     {{"out/A.BMP", Rendering::OfA}, {"out/B.BMP", Rendering::OfB}},
     std::nullopt,
     "It is one of the run's pictures"},
    {"LogDialogNamingAnotherPictureIsRefused",
     [](const fs::path &root) { test::writeBytes(root / "palette.bmp", pictureA()); },
     {"src/A.BMP"},
     "palette.bmp",
     {},
     {{"out/A.BMP", Rendering::OfA}},
     std::nullopt,
     "It is a picture"},
    {"LogDialogNamingAFifoIsRefusedWithoutWaiting",
     [](const fs::path &root) { ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0); },
     {"src/A.BMP"},
     "pipe",
     {},
     {{"out/A.BMP", Rendering::OfA}},
     std::nullopt,
     "It is not a regular file"},
    {"LogNamedAsAnOutputIsNotReplacedByIt",
     {},
     {"src/A.BMP"},
     "out/A.BMP",
     {},
     {},
     runLines(1, {{"\r", "Loading A.BMP", "A.BMP Loaded.", "Converting to true color...",
                   "Rendering to 236 colors...", "Saving A.BMP",
                   "ERROR: Not saved: A.BMP would replace the session log"}}),
     {}},
    {"RootNameLeadingOutStoresNothingOutside",
     {},
     {"src/A.BMP"},
     "run.log",
     "../",
     {},
     runLines(1, {{"\r", "Loading A.BMP", "A.BMP Loaded.", "Converting to true color...",
                   "Rendering to 236 colors...",
                   "ERROR: Not saved: ../00000.BMP would leave the destination folder"}}),
     {}},
    {"SecondPictureOfOneOutputNameIsRefused",
     [](const fs::path &root) {
         // Neither name has an extension, and cutting four characters leaves "IM" of both, so both
         // pictures ask for IM.BMP. The first one picked gets it.
         test::writeBytes(root / "src/IMAGE1", pictureA());
         test::writeBytes(root / "src/IMAGE2", pictureB());
     },
     {"src/IMAGE1", "src/IMAGE2"},
     "run.log",
     {},
     {{"out/IM.BMP", Rendering::OfA}},
     runLines(2, {pictureLines("IMAGE1", "IM.BMP", true), refusedSecond("IMAGE2", "IM.BMP")}),
     {}},
    {"SerialNamesNeverMeet",
     [](const fs::path &root) { test::writeBytes(root / "src/B.BMP", pictureB()); },
     {"src/A.BMP", "src/B.BMP"},
     "run.log",
     "AB",
     {{"out/AB00000.BMP", Rendering::OfA}, {"out/AB00001.BMP", Rendering::OfB}},
     runLines(2, {pictureLines("A.BMP", "AB00000.BMP", true), pictureLines("B.BMP", "AB00001.BMP", false)}),
     {}},
    {"OneNameFromTwoFoldersIsStoredOnce",
     [](const fs::path &root) {
         // The folder of a source plays no part in its output name, so both files ask for
         // out/x.BMP. B comes first in the list and is the one that stays.
         test::writeBytes(root / "src/x.bmp", pictureB());
         test::writeBytes(root / "other/x.bmp", pictureA());
     },
     {"src/x.bmp", "other/x.bmp"},
     "run.log",
     {},
     {{"out/x.BMP", Rendering::OfB}},
     runLines(2, {pictureLines("x.bmp", "x.BMP", false),
                  {"\r", "Loading x.bmp", "x.bmp Loaded.", "Converting to true color...",
                   "Rendering to 236 colors...", "Saving x.BMP",
                   "ERROR: Not saved: x.BMP was already stored by this run"}}),
     {}},
    {"FileOfAnEarlierRunIsReplaced",
     [](const fs::path &root) { test::writeBytes(root / "out/A.BMP", "an earlier run's picture"); },
     {"src/A.BMP"},
     "run.log",
     {},
     {{"out/A.BMP", Rendering::OfA}},
     runLines(1, {pictureLines("A.BMP", "A.BMP", true)}),
     {}},
    {"ControlCharactersInANameAreShownEscaped",
     [](const fs::path &root) { test::writeBytes(root / "src/a\nERROR: forged\r.bmp", pictureA()); },
     {"src/a\nERROR: forged\r.bmp"},
     "run.log",
     {},
     {{"out/a\nERROR: forged\r.BMP", Rendering::OfA}},
     runLines(1, {pictureLines("a\\nERROR: forged\\r.bmp", "a\\nERROR: forged\\r.BMP", true)}),
     {}},
    {"NameThatIsNotUtf8KeepsItsBytes",
     [](const fs::path &root) { test::writeBytes(root / "src/caf\xe9.bmp", pictureB()); },
     {"src/caf\xe9.bmp"},
     "run.log",
     {},
     {{"out/caf\xe9.BMP", Rendering::OfB}},
     runLines(1, {pictureLines("caf\\xe9.bmp", "caf\\xe9.BMP", false)}),
     {}},
    {"LongestNameTheFolderTakesIsStored",
     [](const fs::path &root) { test::writeBytes(root / ("src/" + kLongStem + ".bmp"), pictureB()); },
     {"src/" + kLongStem + ".bmp"},
     "run.log",
     {},
     {{"out/" + kLongStem + ".BMP", Rendering::OfB}},
     runLines(1, {pictureLines(kLongStem + ".bmp", kLongStem + ".BMP", false)}),
     {}},
};

// Goes by the bytes of the path, so that a name such as "caf\xe9.bmp", which is not valid UTF-8,
// can be turned back into the same bytes later.
QString nameOf(const fs::path &path)
{
    return platform::nameFromBytes(path.native());
}

// The two reference renderings and the run under test share one m_run and one set of settings.
// beginRendering therefore assigns each choice a row can vary, even where the row leaves it empty.
class WindowUserFiles : public test::EngineTest, public testing::WithParamInterface<WindowCase> {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    // The entry of the folder's listing, as the source dialog shows it, whose name has the bytes.
    static QString listedPath(const fs::path &file)
    {
        const QString folder = nameOf(file.parent_path()) + u'/';
        // Compares bytes rather than text, and returns the listing's own form of the name, since
        // that is what the engine would be given by the dialog.
        for (const QString &name : platform::readSystemFolder(folder).files)
            if (platform::nameBytes(name).toStdString() == file.filename().native())
                return folder + name;
        ADD_FAILURE() << "not listed: " << file.native();
        return {};
    }

    // "Begin Rendering" with the choices of the row, the log dialog answered with OK.
    void beginRendering(const fs::path &root, const WindowCase &row)
    {
        QStringList picked;
        for (const std::string &name : row.picked)
            picked.append(listedPath(root / name));
        // The pictures are picked before the log is opened, because OpenLog refuses a log file
        // that is one of them.
        pick(picked);
        s.SourcePath = nameOf(root / "src") + u'/';
        s.DestPath = nameOf(root / "out") + u'/';
        // A root name switches to serial names: "AB" gives AB00000.BMP, then AB00001.BMP.
        s.NamingMode = row.rootName.isEmpty() ? 0 : 1;
        s.RootName = row.rootName;
        s.KeepLog = !row.logName.empty();
        s.LogPath = nameOf(root);
        // The name may carry a folder, as "src/A.BMP" does, which is how a row points the log at a
        // source or an output.
        s.LogName = platform::nameFromBytes(row.logName);
        // The log dialog's OK leaves LogPath and LogName as they are.
        if (s.KeepLog)
            OpenLog(m_run);
        // Runs even when OpenLog has refused the file; the pictures must be stored all the same.
        BatchRun(m_run);
        if (s.KeepLog)
            CloseLog(m_run);
    }

    // What a plain run makes of each picture, from the engine itself, whatever its name.
    std::string rendering(Rendering picture)
    {
        // A folder of its own and the plain name P.BMP keep the clashes and odd names under test
        // away from the reference picture.
        const test::ScratchFolder folder;
        test::writeBytes(folder.path() / "in/P.BMP", picture == Rendering::OfA ? pictureA() : pictureB());
        fs::create_directory(folder.path() / "out");
        pick({nameOf(folder.path() / "in/P.BMP")});
        s.DestPath = nameOf(folder.path() / "out");
        BatchRun(m_run);
        return test::readBytes(folder.path() / "out/P.BMP");
    }
};

TEST_P(WindowUserFiles, FilesBoxesAndLog)
{
    const WindowCase &row = GetParam();
    // Both references have to be made before beginRendering: they rely on kept names, and with a
    // root name still set the result would not be called P.BMP.
    const std::string renderedA = rendering(Rendering::OfA);
    const std::string renderedB = rendering(Rendering::OfB);
    const test::ScratchFolder folder;
    const fs::path &root = folder.path();
    // Present in each row, even where it is not picked, and then it must simply stay as it is.
    test::writeBytes(root / "src/A.BMP", pictureA());
    fs::create_directory(root / "out");
    if (row.arrange)
        row.arrange(root);
    // Taken after arrange, so that the files it wrote belong to the state that has to be
    // preserved.
    const Snapshot before = test::snapshotOf(root);

    beginRendering(root, row);

    if (row.logRefusal.isEmpty()) {
        EXPECT_TRUE(m_boxes.empty());
    } else {
        const QString logFile = nameOf(root) + u'/' + platform::nameFromBytes(row.logName);
        // Comparing the whole list also rules out a second box.
        EXPECT_EQ(m_boxes, (std::vector<platform::MessageRecord>{
                               {"Cannot create the log file " + logFile + ": " + row.logRefusal +
                                    ".\rThe run goes on without a log.",
                                platform::MessageIcon::Exclamation, "LOG ERROR:"}}));
    }
    Snapshot after = test::snapshotOf(root);
    Snapshot expected = before;
    // The assignment adds a new file or replaces the bytes of an old one. In the row with an
    // earlier run's out/A.BMP, the old text gives way to the rendering of A.
    for (const auto &[name, picture] : row.stored)
        expected[name] = picture == Rendering::OfA ? renderedA : renderedB;
    if (row.log) {
        // Asserted first, because after[...] would add an empty entry for a missing log and hide
        // its absence.
        ASSERT_TRUE(after.contains(row.logName));
        EXPECT_EQ(test::logBody(after[row.logName]), *row.log);
        // The log has been checked by its lines, without its header, so it leaves the byte
        // comparison. A refused log is not removed: src/A.BMP, named as the log, must still hold
        // its picture.
        after.erase(row.logName);
    }
    test::expectSameEntries(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowUserFiles, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase> &info) {
                             // GoogleTest accepts letters, digits and underscores here and wants
                             // each name once, so the rows' names keep to that.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvell::engine
