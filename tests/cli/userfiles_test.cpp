// orvell-batch given names and files that would lose the user's data or forge its log: every file
// of the folders involved is compared byte for byte before and after, with the log and the exit
// status. The names reach the program as raw bytes, as a shell passes them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/folderbytes.h"
#include "support/startuplog.h"

namespace orvell::cli {
namespace {

namespace fs = std::filesystem;
using test::logBody;
using test::pictureA;
using test::pictureB;
using test::pictureLines;
using test::readBytes;
using test::runLines;
using test::ScratchFolder;
using test::Snapshot;
using test::snapshotOf;

// The status is -1 when a signal ended the program, so a crash cannot pass for an expected status.
struct Outcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs the program in the folder with the arguments as bytes; a program that does not end in two
// minutes is killed and counts as a failure.
Outcome runBatch(const fs::path &folder, const std::vector<std::string> &arguments)
{
    // A folder apart from the one under test, so the captured streams do not turn up in its
    // snapshot.
    const ScratchFolder streams;
    const std::string outFile = streams.path() / "out";
    const std::string errFile = streams.path() / "err";
    // Holds pointers into the caller's strings, which have to stay unchanged until execv. It is
    // built before the fork, so the child has nothing to allocate. execv takes non-const pointers
    // but does not write through them.
    std::vector<char *> argv{const_cast<char *>(ORVELL_BATCH_EXE)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child reports a failed preparation as 126 and a program that cannot be executed as
        // 127, as shells do. _exit leaves without the exit handlers and buffered output copied
        // from the test process.
        if (out < 0 || err < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    EXPECT_GT(child, 0);
    // waitpid has no time limit, so it blocks on a second thread while this one waits with a
    // limit.
    std::future<int> status = std::async(std::launch::async, [child] {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    });
    if (status.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        ADD_FAILURE() << "orvell-batch did not end";
        ::kill(child, SIGKILL);
    }
    // After a kill this still waits until the other thread has collected the child, so no zombie
    // is left and the output files are complete when they are read.
    const int raw = status.get();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(outFile), readBytes(errFile)};
}

// What a plain run with the start-up choices makes of each picture, whatever its name.
enum class Rendering { OfA, OfB, Folder };

struct Renderings {
    std::string a;
    std::string b;

    // The text for a folder has to match what snapshotOf records for one, as both end up in the
    // same comparison.
    std::string of(Rendering entry) const
    {
        switch (entry) {
        case Rendering::OfA: return a;
        case Rendering::OfB: return b;
        case Rendering::Folder: return "<folder>";
        }
        // Reached only by a value outside the enumeration; with no default case, the compiler can
        // warn when a new entry is not handled.
        return {};
    }
};

// Made by a real run at the first call and then shared by the rows that follow. The expected bytes
// come from the program itself, so the table checks which picture ends up under which name, not
// whether its colours are right.
const Renderings &renderings()
{
    static const Renderings made = [] {
        const ScratchFolder dir;
        const fs::path &root = dir.path();
        fs::create_directory(root / "out");
        test::writeBytes(root / "A.BMP", pictureA());
        test::writeBytes(root / "B.BMP", pictureB());
        const Outcome outcome = runBatch(root, {"--dest", "out", "A.BMP", "B.BMP"});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return Renderings{readBytes(root / "out/A.BMP"), readBytes(root / "out/B.BMP")};
    }();
    return made;
}

struct Folder {
    fs::path root;

    // The name may contain folders, and no row makes src, other or tree beforehand, so writeBytes
    // has to make the missing ones.
    void file(const std::string &name, const std::string &bytes) const
    {
        test::writeBytes(root / name, bytes);
    }
};

struct BatchCase {
    const char *name;
    std::function<void(const Folder &)> arrange; ///< the files before the run, beside src/A.BMP
    // Paths are relative to the test's folder, which the program is started in.
    std::vector<std::string> arguments;
    // In this table 2 goes with a run refused before it stores or logs anything, 1 with a picture
    // that failed, and 0 with a run without errors.
    int exitStatus;
    // Also a statement about the rest: whatever is not listed here, apart from run.log, must be
    // the same after the run as before it.
    std::map<std::string, Rendering> stored;     ///< files the run adds or replaces
    std::optional<std::vector<std::string>> log; ///< run.log after its header; none: not written
    std::string err; ///< what standard error says, in part; empty: nothing of its own
};

// GoogleTest finds this by its name and the argument's type, and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const BatchCase &row, std::ostream *out)
{
    *out << row.name;
}

// With ".bmp" this makes 251 + 4 = 255 bytes, the longest file name that common Linux file systems
// take. It has to stay above the table, which uses it, since the two are initialised in the order
// written.
const std::string kLongStem(251, 'n');

// Each row differs from a plain run in one respect. Where a picture must not be replaced, the two
// sources hold different pictures, so the stored bytes tell which one won. In a literal, the
// character after an escape such as \xe9 must not be a hex digit, because C++ would read it as
// part of the escape; the names here go on with a dot, a slash, "j" or "w".
const BatchCase kBatchCases[] = {
    {"LogNamingAPictureOfTheRunIsRefused",
     [](const Folder &f) { f.file("src/B.BMP", pictureB()); },
     {"--log", "src/A.BMP", "--dest", "out", "src/A.BMP", "src/B.BMP"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --log src/A.BMP: It is one of the run's pictures\n"},
    {"LogFromAPatternOverTheFirstPhotoIsRefused",
     [](const Folder &f) { f.file("src/B.BMP", pictureB()); },
     {"--log", "src/A.BMP", "src/B.BMP", "--dest", "out"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --log src/A.BMP: It is a picture\n"},
    {"LogThatIsAFifoIsRefusedWithoutWaiting",
     [](const Folder &f) { ASSERT_EQ(::mkfifo((f.root / "pipe").c_str(), 0600), 0); },
     {"--log", "pipe", "--dest", "out", "src/A.BMP"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --log pipe: It is not a regular file\n"},
    {"LogThatIsADeviceIsRefused",
     {},
     {"--log", "/dev/null", "--dest", "out", "src/A.BMP"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --log /dev/null: It is not a regular file\n"},
    {"RootLeadingOutOfTheDestinationIsRefused",
     {},
     {"--log", "run.log", "--root", "../x", "--dest", "out", "src/A.BMP"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --root ../x contains invalid characters.\n"},
    {"RootWithASeparatorIsRefused",
     {},
     {"--root", "a/b", "--dest", "out", "src/A.BMP"},
     2,
     {},
     std::nullopt,
     "orvell-batch: --root a/b contains invalid characters.\n"},
    {"SecondPictureOfOneOutputNameIsRefused",
     [](const Folder &f) {
         // Each name loses its last four characters and gains .BMP, so IMAGE1 and IMAGE2 both
         // become IM.BMP. The first keeps the name, and the second is rendered but not saved.
         f.file("src/IMAGE1", pictureA());
         f.file("src/IMAGE2", pictureB());
     },
     {"--log", "run.log", "--dest", "out", "src/IMAGE1", "src/IMAGE2"},
     1,
     {{"out/IM.BMP", Rendering::OfA}},
     runLines(2, {pictureLines("IMAGE1", "IM.BMP", true),
                  {"\r", "Loading IMAGE2", "IMAGE2 Loaded.", "Rendering to 236 colors...", "Saving IM.BMP",
                   "ERROR: Not saved: IM.BMP was already stored by this run"}}),
     ""},
    {"OneNameFromTwoFoldersIsStoredOnce",
     [](const Folder &f) {
         // The folder plays no part in the output name: both pictures become x.BMP, and OfA shows
         // that the first was not overwritten.
         f.file("src/x.bmp", pictureA());
         f.file("other/x.bmp", pictureB());
     },
     {"--log", "run.log", "--dest", "out", "src/x.bmp", "other/x.bmp"},
     1,
     {{"out/x.BMP", Rendering::OfA}},
     runLines(2, {pictureLines("x.bmp", "x.BMP", true),
                  {"\r", "Loading x.bmp", "x.bmp Loaded.", "Rendering to 236 colors...", "Saving x.BMP",
                   "ERROR: Not saved: x.BMP was already stored by this run"}}),
     ""},
    {"NameAnEarlierShardStoresIsRefused",
     [](const Folder &f) {
         // Shard 2/2 handles only the second picture, so the log speaks of one. Its name belongs
         // to the first picture, which is the other shard's, so it is refused although nothing of
         // that name is in out.
         f.file("src/x.bmp", pictureA());
         f.file("other/x.bmp", pictureB());
     },
     {"--log", "run.log", "--shard", "2/2", "--dest", "out", "src/x.bmp", "other/x.bmp"},
     1,
     {},
     runLines(1, {{"\r", "Loading x.bmp", "x.bmp Loaded.", "Rendering to 236 colors...", "Saving x.BMP",
                   "ERROR: Not saved: x.BMP was already stored by this run"}}),
     ""},
    {"FileOfAnEarlierRunIsReplaced",
     [](const Folder &f) { f.file("out/A.BMP", "an earlier run's picture"); },
     {"--log", "run.log", "--dest", "out", "src/A.BMP"},
     0,
     {{"out/A.BMP", Rendering::OfA}},
     runLines(1, {pictureLines("A.BMP", "A.BMP", true)}),
     ""},
    {"ControlCharactersInANameAreShownEscaped",
     [](const Folder &f) { f.file("src/a\nERROR: forged\r.bmp", pictureA()); },
     {"--log", "run.log", "--dest", "out", "src/a\nERROR: forged\r.bmp"},
     0,
     {{"out/a\nERROR: forged\r.BMP", Rendering::OfA}},
     runLines(1, {pictureLines("a\\nERROR: forged\\r.bmp", "a\\nERROR: forged\\r.BMP", true)}),
     ""},
    {"NameThatIsNotUtf8KeepsItsBytes",
     [](const Folder &f) { f.file("src/caf\xe9.bmp", pictureB()); },
     {"--log", "run.log", "--dest", "out", "src/caf\xe9.bmp"},
     0,
     {{"out/caf\xe9.BMP", Rendering::OfB}},
     runLines(1, {pictureLines("caf\\xe9.bmp", "caf\\xe9.BMP", false)}),
     ""},
    {"NameThatIsNotUtf8IsFoundBelowAFolder",
     [](const Folder &f) { f.file("tree/d\xe9j\xe0/caf\xe9.bmp", pictureB()); },
     {"--log", "run.log", "--recursive", "--dest", "out", "tree"},
     0,
     {{"out/caf\xe9.BMP", Rendering::OfB}},
     runLines(1, {pictureLines("caf\\xe9.bmp", "caf\\xe9.BMP", false)}),
     ""},
    {"DestinationThatIsNotUtf8IsMade",
     {},
     {"--log", "run.log", "--mkdir", "--dest", "out/n\xe9w", "src/A.BMP"},
     0,
     {{"out/n\xe9w", Rendering::Folder}, {"out/n\xe9w/A.BMP", Rendering::OfA}},
     runLines(1, {pictureLines("A.BMP", "A.BMP", true)}),
     ""},
    {"ErrorLineNamesThePictureEscaped",
     [](const Folder &f) { f.file("src/bad\nERROR: x\xe9.bmp", "BM not a picture"); },
     {"--log", "run.log", "--dest", "out", "src/bad\nERROR: x\xe9.bmp"},
     1,
     {},
     runLines(1, {{"\r", "Loading bad\\nERROR: x\\xe9.bmp",
                   "ERROR: Corrupt picture data: Improper image header"}}),
     "ERROR: Corrupt picture data: Improper image header: src/bad\\nERROR: x\\xe9.bmp\n"},
    {"LongestNameTheFolderTakesIsStored",
     [](const Folder &f) { f.file("src/" + kLongStem + ".bmp", pictureB()); },
     {"--log", "run.log", "--dest", "out", "src/" + kLongStem + ".bmp"},
     0,
     {{"out/" + kLongStem + ".BMP", Rendering::OfB}},
     runLines(1, {pictureLines(kLongStem + ".bmp", kLongStem + ".BMP", false)}),
     ""},
};

class OrvellBatchUserFiles : public testing::TestWithParam<BatchCase> {};

TEST_P(OrvellBatchUserFiles, FilesLogAndExitStatus)
{
    const BatchCase &row = GetParam();
    const ScratchFolder dir;
    const Folder folder{dir.path()};
    folder.file("src/A.BMP", pictureA());
    fs::create_directory(folder.root / "out");
    // A row given {} has an empty function, and calling that would throw.
    if (row.arrange)
        row.arrange(folder);
    // Taken after the row's own files are in place, so they too are checked for changes.
    const Snapshot before = snapshotOf(folder.root);

    const Outcome outcome = runBatch(folder.root, row.arguments);
    EXPECT_EQ(outcome.exitStatus, row.exitStatus) << outcome.err;
    // A row without an expected text still checks that the program printed no message under its
    // own name. "ERROR:" lines for single pictures are allowed and go unchecked there.
    if (row.err.empty())
        EXPECT_EQ(outcome.err.find("orvell-batch: "), std::string::npos) << outcome.err;
    else
        EXPECT_NE(outcome.err.find(row.err), std::string::npos) << outcome.err;

    Snapshot after = snapshotOf(folder.root);
    // Starts from the state before the run and applies only the stored entries. For the earlier
    // run's file, this puts the rendering of A in place of the old text at out/A.BMP.
    Snapshot expected = before;
    for (const auto &[name, picture] : row.stored)
        expected[name] = renderings().of(picture);
    // The log is checked on its own and then taken out, because the expected state does not have
    // it. In a row without a log, a run.log that was written stays in and fails the comparison.
    if (row.log) {
        ASSERT_TRUE(after.contains("run.log"));
        EXPECT_EQ(logBody(after["run.log"]), *row.log);
        after.erase("run.log");
    }
    test::expectSameEntries(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Names, OrvellBatchUserFiles, testing::ValuesIn(kBatchCases),
                         [](const testing::TestParamInfo<BatchCase> &info) {
                             // GoogleTest makes this part of the test's name, so each row's name
                             // has to be unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvell::cli
