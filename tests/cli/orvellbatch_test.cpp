// orvell-batch as a script sees it: the real program over real pictures, against the engine run
// that the main window's "Begin Rendering" makes with the same settings.

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/batchoptions.h"
#include "cli/headlessrun.h"
#include "engine/batchrun.h"
#include "engine/openlog.h"
#include "enginefixture.h"
#include "kit/imk.h"
#include "kit/pngwriter.h"
#include "settings/batchsettings.h"

namespace orvell::cli {
namespace {

// Standard output is split into lines for comparison one by one, while standard error stays whole
// so that patterns can span its lines. An exitCode of -1 means the program did not end normally,
// and no row or test expects that value.
struct Outcome {
    int exitCode = -1;
    QStringList out;
    QString err;
};

QStringList lines(const QByteArray &text)
{
    // Text that ends in a newline splits into one empty element too many: "a\n" gives "a" and "".
    // Only that last one is removed, so blank lines inside the output survive, and empty output
    // becomes an empty list, which the usage-error and quiet cases rely on.
    QStringList all = QString::fromUtf8(text).split(u'\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// A file that cannot be opened yields a marker text instead of stopping the test, so comparing it
// with real picture bytes fails there and then.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The log lines after the header, with the run's date and time left out.
QStringList withoutTimes(QStringList log)
{
    // The list is taken by value, so the caller's log keeps its real times. Needed wherever the
    // logs of two separate runs are compared, since these end at different moments.
    for (QString &line : log)
        if (line.startsWith(QStringLiteral("Processing completed: ")))
            line = QStringLiteral("Processing completed: <now>");
    return log;
}

// Runs the command in two ways, as a child process through run() or inside the test process
// through runHere(), and makes the comparison run with windowRun(). Relative names such as "out"
// or "src/A.BMP" work only for the child, whose working folder is set to m_dir.
class OrvellBatchTest : public test::EngineTest {
protected:
    // A reference to the process-wide settings, not a copy: what a row's choices write here is
    // what the engine run in windowRun() starts from.
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        EngineTest::SetUp();
        createDir("src");
        // The order matters to the tests that index this list. Element 0 is A.BMP, which also
        // serves as the palette picture, and element 1 is B.BMP, the true-colour one that is
        // refused as a palette and rendered in the PNG and GIF cases.
        m_pictures = {addPicture("images/bmp/pal8.bmp", "src/A.BMP"),
                      addPicture("images/bmp/rgb24.bmp", "src/B.BMP"),
                      addPicture("images/jpg/hopper.jpg", "src/C.JPG"),
                      addPicture("images/png/basn3p04.png", "src/D.PNG")};
    }

    // Returns as soon as the program is launched, so a test can have several running or write to
    // its standard input before calling finish(). The fixture owns the process, and the returned
    // pointer is valid until the fixture is destroyed.
    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        m_processes.emplace_back(process);
        process->setWorkingDirectory(m_dir.path());
        process->setProcessEnvironment(environment());
        process->start(QStringLiteral(ORVELL_BATCH_EXE), arguments);
        return process;
    }

    static Outcome finish(QProcess *process)
    {
        // The limit is two minutes a process. Failing to end in that time is recorded as a
        // failure, but the test goes on and reads what there is.
        EXPECT_TRUE(process->waitForFinished(120000)) << "orvell-batch did not end";
        // A crash is turned into -1, because exitCode() means something only after a normal exit.
        return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                lines(process->readAllStandardOutput()), QString::fromUtf8(process->readAllStandardError())};
    }

    Outcome run(const QStringList &arguments) { return finish(start(arguments)); }

    // As from cron or in a container: no display and no user session.
    static QProcessEnvironment environment()
    {
        // The rest of the environment is inherited, so library paths and the like still reach the
        // child. Only the variables that could lead it to a display or a session are taken out.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }

    // The command's run inside this process, over absolute paths.
    static Outcome runHere(const QStringList &arguments)
    {
        // Takes the same arguments as run() but goes straight through the parser and runBatch(),
        // so whatever global state one call leaves behind is there for the next. Paths must be
        // absolute because this process does not change its working folder.
        const ParsedCommand command = parseCommandLine(arguments);
        EXPECT_TRUE(command.error.isEmpty()) << command.error.toStdString();
        // Temporary files stand in for the two streams. They vanish when closed, so both must be
        // read before the fclose calls.
        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        Outcome outcome;
        outcome.exitCode = runBatch(command.options, out, err);
        outcome.out = lines(readAll(out));
        outcome.err = QString::fromUtf8(readAll(err));
        std::fclose(out);
        std::fclose(err);
        return outcome;
    }

    static QByteArray readAll(std::FILE *file)
    {
        // The run has left the position at the end of what it wrote. Going back to the start is
        // needed to read it, and C also requires a repositioning or flush between writing and
        // reading one stream.
        std::rewind(file);
        QByteArray bytes;
        char buffer[4096];
        // The loop ends when fread delivers nothing. Appending with an explicit length keeps NUL
        // bytes and does not depend on a terminator in the buffer.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        return bytes;
    }

    // What "Begin Rendering" does with the log kept, after a pick of the pictures from src/.
    void windowRun(const QString &dest)
    {
        // Both folders are given a closing slash, the form in which the log's "Destination Path"
        // line is later expected. The destination must exist already, and a row's choices must be
        // made before this call. The header is written before the engine run, and the log is
        // closed after it.
        s.DestPath = path(dest) + u'/';
        s.SourcePath = path("src") + u'/';
        pick(m_pictures);
        keepLog();
        EXPECT_TRUE(engine::writeLogHeader(m_run.log));
        engine::BatchRun(m_run);
        engine::CloseLog(m_run);
    }

    void expectSameFiles(const QString &a, const QString &b)
    {
        // Stops here when the names differ, as comparing contents would then only add noise. This
        // leaves the helper, not the calling test.
        ASSERT_EQ(entries(a), entries(b));
        // Without this, two empty folders would count as equal and a run that stored nothing could
        // pass.
        EXPECT_FALSE(entries(a).isEmpty());
        for (const QString &name : entries(a)) {
            SCOPED_TRACE(name.toStdString());
            // Compared inside EXPECT_TRUE so that a mismatch prints a short message instead of the
            // bytes of two pictures.
            EXPECT_TRUE(contents(path(a + u'/' + name)) == contents(path(b + u'/' + name))) << "bytes differ";
        }
    }

    QStringList m_pictures;
    // Destroying a QProcess kills a child that is still running, so a test that stops early leaves
    // no process behind.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The window's controls and settings a row's choices change.
struct WindowChoices {
    // The rows are defined outside the fixture and cannot reach its members. The references and
    // functions here hand them the real settings, the run's scratch frame and the fixture's
    // helpers, so a choice acts on the fixture itself.
    settings::BatchSettings &s;
    kit::PictureBuffer &scratchFrame;
    std::function<void(const QString &)> chooseFormat;
    std::function<void(const QString &)> chooseColours;
    std::function<void(const QString &)> typeColours;
    std::function<QString(const QString &)> path;
};

// Ties command-line arguments to the window choices that must give the same result. An option
// added to a row needs its counterpart in choose, or the two runs differ.
struct SettingsRow {
    // Becomes the last part of the test's name in GoogleTest, so it must be unique in the table
    // and use only letters, digits and underscores.
    const char *name;
    QStringList arguments;
    std::function<void(WindowChoices &)> choose; ///< the same choices made in the window
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of the struct's bytes.
void PrintTo(const SettingsRow &row, std::ostream *out)
{
    *out << row.name;
}

// What a row does not mention stays at its start-up value in both runs; the first row changes
// nothing and so compares the defaults themselves.
const SettingsRow kSettingsRows[] = {
    {"StartUpValues", {}, [](WindowChoices &) {}},
    {"GreyJpgQuality60RootAbFrom7",
     {"--grey", "--format", "JPG", "--quality", "60", "--root", "AB", "--start", "7"},
     [](WindowChoices &t) {
         // Across these rows RenderMode is 1 for --grey, 0 for --none and 2 for --palette.
         t.s.RenderMode = 1;
         t.chooseFormat("JPG");
         t.s.JpegQuality = 60;
         // Both --root and a bare --serial correspond to NamingMode 1. The --serial row sets no
         // RootName, so the start-up root name applies there.
         t.s.NamingMode = 1;
         t.s.RootName = "AB";
         t.s.StartNumber = 7;
     }},
    {"NoneTgaUncompressed",
     {"--none", "--format", "TGA", "--no-compress"},
     [](WindowChoices &t) {
         t.s.RenderMode = 0;
         t.chooseFormat("TGA");
         t.s.Compress = 0;
     }},
    {"SixteenColoursUnditheredLzwTif",
     {"--colors", "16", "--no-dither", "--format", "TIF"},
     [](WindowChoices &t) {
         t.chooseColours("16");
         t.s.Dither = 0;
         t.chooseFormat("TIF");
     }},
    {"FifteenBitGridPcxSerial",
     {"--colors", "32k", "--format", "PCX", "--serial"},
     [](WindowChoices &t) {
         t.chooseColours("32k");
         t.chooseFormat("PCX");
         t.s.NamingMode = 1;
     }},
    {"Typed100ColoursDib",
     {"--colors", "100", "--format", "DIB"},
     [](WindowChoices &t) {
         t.typeColours("100");
         t.chooseFormat("DIB");
     }},
    {"NoReduction16M", {"--colors", "16M"}, [](WindowChoices &t) { t.chooseColours("16M"); }},
    {"PaletteLzwTif",
     {"--palette", "src/A.BMP", "--format", "TIF"},
     [](WindowChoices &t) {
         t.s.RenderMode = 2;
         // The palette picture must be in the scratch frame before windowRun() starts the engine.
         // The command gets the same file by name through --palette, relative to its working
         // folder.
         t.scratchFrame.setImage(kit::imkLoad(t.path("src/A.BMP"), 0, 0));
         t.chooseFormat("TIF");
     }},
};

class OrvellBatchMatchesWindow : public OrvellBatchTest, public testing::WithParamInterface<SettingsRow> {};

// The command runs first, in its own process, and then the row's choices and the window's run
// happen here. Pictures are compared byte for byte, and the logs line by line apart from the start
// time, the destination folder and the completion time.
TEST_P(OrvellBatchMatchesWindow, SameFilesNamesAndLogLines)
{
    const SettingsRow &row = GetParam();
    createDir("window");
    createDir("batch");
    const Outcome outcome =
        run(row.arguments + QStringList{"--log", "batch.log", "--dest", "batch"} + m_pictures);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(QRegularExpression("^4 pictures: 4 stored, 0 errors\n$").match(outcome.err).hasMatch())
        << "nothing on standard error but the run's count: " << outcome.err.toStdString();
    WindowChoices window{s,
                         m_run.scratch,
                         [this](const QString &entry) { chooseFormat(entry); },
                         [this](const QString &entry) { chooseColours(entry); },
                         [this](const QString &typed) {
                             // Sets the text directly with -1 beside it, unlike chooseColours, so
                             // a count such as 100 is passed on as typed.
                             m_frontEnd.colours = {typed, -1};
                         },
                         [this](const QString &name) { return path(name); }};
    row.choose(window);
    windowRun("window");

    expectSameFiles("window", "batch");
    const QStringList windowLog = logLines();
    // Since each line ends in CR LF, the split leaves one empty element at the end. That is why
    // the size is the window log's plus one, and why the last element is then dropped.
    QStringList batchLog = QString::fromUtf8(contents(path("batch.log"))).split("\r\n");
    // Three header lines are looked at singly below, and at least one more must follow for the
    // comparison of the rest to mean anything.
    ASSERT_GE(windowLog.size(), 4);
    ASSERT_EQ(batchLog.size(), windowLog.size() + 1) << "every line ends with CR LF";
    batchLog.removeLast();
    EXPECT_TRUE(batchLog[0].startsWith("Batch session started: "));
    EXPECT_EQ(batchLog[1], windowLog[1]);
    EXPECT_EQ(batchLog[2], "Destination Path = " + path("batch") + u'/');
    EXPECT_EQ(withoutTimes(batchLog.mid(3)), withoutTimes(windowLog.mid(3)));
    // Standard output and the log come from the same run, so the completion time is compared as it
    // is, without masking.
    QStringList printed = batchLog.mid(3);
    // A blank entry can come out of the split as a lone CR: "\r\r\n" is cut at its last two
    // characters. On standard output the same entry is an empty line.
    printed.replaceInStrings(QRegularExpression("^\r$"), QString());
    printed = printed.filter(QRegularExpression("^(?!ERROR: )"));
    EXPECT_EQ(outcome.out, printed) << "standard output carries the log's lines but its errors";
}

INSTANTIATE_TEST_SUITE_P(Settings, OrvellBatchMatchesWindow, testing::ValuesIn(kSettingsRows),
                         [](const testing::TestParamInfo<SettingsRow> &info) {
                             return std::string(info.param.name);
                         });

// The broken file starts with BMP's "BM" but has no usable header behind it. It is one picture's
// failure and not a usage error, hence exit code 1 rather than 2, with the two good pictures
// stored.
TEST_F(OrvellBatchTest, ExitsOneWhenAPictureCannotBeReadAndStoresTheOthers)
{
    createDir("out");
    const QString broken = createFile("src/BROKEN.BMP", "BM not a picture");
    const Outcome outcome = run(QStringList{"--dest", "out"} + m_pictures.mid(0, 2) + QStringList{broken});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP"}));
    // The message must end with the path exactly as it was given, so a script can tell which input
    // failed.
    EXPECT_TRUE(outcome.err.startsWith("ERROR: ") && outcome.err.contains(": " + broken + u'\n'))
        << outcome.err.toStdString();
    // The number of errors is left open above zero because one bad picture may report more than
    // one.
    EXPECT_TRUE(outcome.err.contains(QRegularExpression("\n3 pictures: 2 stored, [1-9][0-9]* errors\n$")))
        << outcome.err.toStdString();
    EXPECT_EQ(outcome.out.last(), "Ready...");
}

// With no --format the output keeps the name A.BMP, so a destination of src makes input and output
// the same file. The refusal counts as an error for that picture and gives exit code 1.
TEST_F(OrvellBatchTest, RefusesAStoreOverItsOwnInputUnlessInPlace)
{
    // Read before either run, because both comparisons are against the original bytes.
    const QByteArray before = contents(m_pictures[0]);
    Outcome outcome = run({"--colors", "4", "--dest", "src", m_pictures[0]});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(
        outcome.err.contains("ERROR: Not saved: A.BMP would replace a source picture: " + m_pictures[0]))
        << outcome.err.toStdString();
    EXPECT_TRUE(contents(m_pictures[0]) == before) << "the source is untouched";

    outcome = run({"--colors", "4", "--in-place", "--dest", "src", m_pictures[0]});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_FALSE(contents(m_pictures[0]) == before) << "replaced by its 4-colour rendering";
}

TEST_F(OrvellBatchTest, UsageErrorsExitTwoAndWriteNothing)
{
    createDir("out");
    // Put in front of every case's arguments, so that a log opened before the arguments were fully
    // checked would show up as run.log.
    const QStringList log = {"--log", "run.log"};
    // Each case breaks one rule. In the serial-number case the second of two shards holds the
    // second picture, whose number would be 2147483647 + 1, one past the largest signed 32-bit
    // value. The "out/new" case is the counterpart of the --mkdir test.
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"unknown option", {"--bogus", "--dest", "out", "src/A.BMP"}},
        {"no --dest", {"src/A.BMP"}},
        {"colour count too high", {"--colors", "257", "--dest", "out", "src/A.BMP"}},
        {"colour count too low", {"--colors", "1", "--dest", "out", "src/A.BMP"}},
        {"no picture", {"--dest", "out"}},
        {"shard out of range", {"--shard", "5/4", "--dest", "out", "src/A.BMP"}},
        {"two processes", {"--grey", "--none", "--dest", "out", "src/A.BMP"}},
        {"destination is no folder", {"--dest", "nowhere", "src/A.BMP"}},
        {"true-colour palette", {"--palette", "src/B.BMP", "--dest", "out", "src/A.BMP"}},
        {"unreadable palette", {"--palette", "src/none.bmp", "--dest", "out", "src/A.BMP"}},
        {"shard's serial numbers past 32 bits",
         {"--start", "2147483647", "--shard", "2/2", "--dest", "out", "src/A.BMP", "src/B.BMP"}},
        {"folder without --recursive", {"--dest", "out", "src"}},
        {"missing list", {"--files-from", "nolist.txt", "--dest", "out"}},
        {"slurm outside an array job", {"--shard", "slurm", "--dest", "out", "src/A.BMP"}},
        {"missing destination without --mkdir", {"--dest", "out/new", "src/A.BMP"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(log + c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        // The program's name in front marks a usage message; errors about single pictures start
        // with "ERROR: " instead.
        EXPECT_TRUE(outcome.err.contains("orvell-batch: ")) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, QStringList());
        EXPECT_EQ(entries("out"), QStringList());
        EXPECT_FALSE(QFile::exists(path("run.log")));
        EXPECT_FALSE(QFile::exists(path("out/new")));
    }
}

TEST_F(OrvellBatchTest, HelpAndVersion)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    ASSERT_FALSE(help.out.isEmpty());
    EXPECT_EQ(help.out[0], "Usage: orvell-batch [OPTION]... --dest FOLDER PICTURE...");
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Comparing with a one-element list also demands that nothing else is printed.
    EXPECT_EQ(version.out, QStringList{"orvell-batch " + QStringLiteral(ORVELL_VERSION)});
}

// Settings and frames that outlive a run could leak into the next one in the same process. Each
// set of options is therefore run alone in a fresh process and then in sequence here, and
// messages, log lines and files must agree.
TEST_F(OrvellBatchTest, RunsOneAfterAnotherInOneProcessGiveWhatEachGivesAlone)
{
    // Absolute, because the same arguments also go to runHere(), which does not run in the test's
    // folder.
    const QStringList toPalette = {"--palette", path("src/A.BMP"), "--format", "TIF"};
    const QStringList sixteenSerial = {"--colors", "16", "--no-dither", "--serial", "--start", "5"};
    const QStringList grey = {"--grey", "--format", "PCX"};
    // The palette run comes again after a run with other colours, dithering and numbering, so
    // anything these leave behind would show in its second result.
    const QStringList runs[] = {toPalette, sixteenSerial, toPalette, grey};
    std::vector<Outcome> alone;
    for (int i = 0; i < 4; ++i) {
        const QString folder = createDir(QStringLiteral("alone%1").arg(i));
        alone.push_back(run(runs[i] + QStringList{"--dest", folder} + m_pictures));
        ASSERT_EQ(alone.back().exitCode, 0) << alone.back().err.toStdString();
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString folder = createDir(QStringLiteral("here%1").arg(i));
        const Outcome here = runHere(runs[i] + QStringList{"--dest", folder} + m_pictures);
        EXPECT_EQ(here.exitCode, 0);
        EXPECT_EQ(here.err, alone[std::size_t(i)].err);
        EXPECT_EQ(withoutTimes(here.out), withoutTimes(alone[std::size_t(i)].out));
        expectSameFiles(QStringLiteral("alone%1").arg(i), QStringLiteral("here%1").arg(i));
    }
}

// Shards share one destination and must number their pictures by place in the whole list. With
// --start 3 the ten pictures take 3 to 12; if each shard began again at 3, names would clash and
// files would be missing from "four".
TEST_F(OrvellBatchTest, FourShardsAtOnceGiveTheFilesOfOneRunByteForByte)
{
    QStringList pictures;
    for (int i = 0; i < 10; ++i) {
        pictures.append(path(QStringLiteral("src/P%1.PIC").arg(i)));
        // The four pictures are repeated in turn, so P0, P4 and P8 are copies of A.BMP. The .PIC
        // names give no hint of the format inside.
        ASSERT_TRUE(QFile::copy(m_pictures[i % m_pictures.size()], pictures.last()));
    }
    createDir("one");
    createDir("four");
    const QStringList choices = {"--colors", "64", "--format", "TIF", "--root", "SH", "--start", "3"};
    const Outcome one = run(choices + QStringList{"--dest", "one"} + pictures);
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();

    // All four are started before any is waited for, so they can write to the folder at the same
    // time.
    std::vector<QProcess *> shards;
    for (int k = 1; k <= 4; ++k)
        shards.push_back(start(
            choices + QStringList{"--shard", QStringLiteral("%1/4").arg(k), "--dest", "four"} + pictures));
    for (QProcess *shard : shards)
        EXPECT_EQ(finish(shard).exitCode, 0);

    // Ten names show that no two pictures of the single run shared one, which the comparison alone
    // would not.
    EXPECT_EQ(entries("one").size(), 10);
    expectSameFiles("one", "four");
}

// The streams of a run as a script sees them, for pictures named relative to the working folder.
struct StreamRow {
    const char *name;
    QStringList arguments;
    QStringList out; ///< standard output line by line, "*" for any line, "..." for any lines to the end
    // Must match from first to last character, so literal dots are escaped and an empty pattern
    // means that nothing was written.
    const char *err; ///< a pattern for the whole of standard error
    int exitCode;
};

void PrintTo(const StreamRow &row, std::ostream *out)
{
    *out << row.name;
}

// Must stay above kStreamRows, which copies it while being initialised; within one source file
// such objects are built in order of definition.
const QStringList kFiveLinesOfB = {"", "Loading B.BMP", "B.BMP Loaded.", "Rendering to 236 colors...",
                                   "Saving B.BMP"};

// The first row expects 1 + 5 + 1 + 1 = 8 lines. The quiet rows show that --quiet drops the
// closing count from standard error as well as the status lines, but keeps the errors.
const StreamRow kStreamRows[] = {
    {"CleanRunFiveStatusLinesAPictureAndTheCount",
     {"src/B.BMP"},
     QStringList{"1 pictures to process."} + kFiveLinesOfB + QStringList{"*", "Ready..."},
     "1 pictures: 1 stored, 0 errors\n",
     0},
    {"ErrorNamesThePictureAsGiven",
     {"src/nosuch.jpg", "src/A.BMP"},
     {"2 pictures to process.", "", "Loading nosuch.jpg", "..."},
     "ERROR: File not found: src/nosuch\\.jpg\n(ERROR: .*\n)*2 pictures: 1 stored, [1-9][0-9]* errors\n",
     1},
    {"QuietCleanRunPrintsNothing", {"--quiet", "src/A.BMP"}, {}, "", 0},
    {"QuietPrintsOnlyTheErrors",
     {"-q", "src/nosuch.jpg"},
     {},
     "ERROR: File not found: src/nosuch\\.jpg\n(ERROR: .*\n)*",
     1},
};

class OrvellBatchStreams : public OrvellBatchTest, public testing::WithParamInterface<StreamRow> {};

TEST_P(OrvellBatchStreams, StatusOnStandardOutputErrorsAndCountOnStandardError)
{
    const StreamRow &row = GetParam();
    createDir("out");
    const Outcome outcome = run(QStringList{"--dest", "out"} + row.arguments);
    EXPECT_EQ(outcome.exitCode, row.exitCode) << outcome.err.toStdString();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(row.err)))
                    .match(outcome.err)
                    .hasMatch())
        << outcome.err.toStdString();
    // Looks at the whole output, including lines beyond "..." that are not compared below.
    EXPECT_TRUE(outcome.out.filter(QRegularExpression("^ERROR: ")).isEmpty());
    const bool openEnded = row.out.endsWith("...");
    // The closing "..." is a marker and not an expected line: a row of four entries that ends with
    // it has three to compare.
    const qsizetype checked = openEnded ? row.out.size() - 1 : row.out.size();
    if (openEnded) {
        ASSERT_GE(outcome.out.size(), checked) << outcome.out.join('\n').toStdString();
    } else {
        // Fatal on purpose, like the check above, since the loop below indexes outcome.out up to
        // this count.
        ASSERT_EQ(outcome.out.size(), checked) << outcome.out.join('\n').toStdString();
    }
    for (qsizetype i = 0; i < checked; ++i) {
        SCOPED_TRACE(i);
        if (row.out[i] != "*") {
            EXPECT_EQ(outcome.out[i], row.out[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, OrvellBatchStreams, testing::ValuesIn(kStreamRows),
                         [](const testing::TestParamInfo<StreamRow> &info) {
                             return std::string(info.param.name);
                         });

// Names from a list file or standard input, one a line or NUL-ended, in the list's order.
TEST_F(OrvellBatchTest, FilesFromReadsNamesByLineOrByNulFromAFileOrStandardInput)
{
    // B comes before A so that list order can be told from sorted order.
    const QByteArray names = "src/B.BMP\nsrc/A.BMP\n";
    QByteArray nulNames = names;
    // The final newline is replaced too, so each name is ended by a NUL and not merely separated
    // by one.
    nulNames.replace('\n', '\0');
    const struct {
        const char *name;
        QStringList arguments;
        QByteArray file;  ///< written to list.txt when not empty
        QByteArray input; ///< fed to standard input
    } cases[] = {
        {"lines in a file", {"--files-from", "list.txt"}, names, {}},
        {"lines on standard input", {"--files-from", "-"}, {}, names},
        {"NULs in a file", {"--files-from", "list.txt", "--null"}, nulNames, {}},
        {"NULs on standard input", {"-0", "--files-from", "-"}, {}, nulNames},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise files from the case before could hide
        // that nothing was stored.
        QDir(path("out")).removeRecursively();
        createDir("out");
        if (!c.file.isEmpty())
            createFile("list.txt", c.file);
        QProcess *process = start(c.arguments + QStringList{"--dest", "out"});
        process->write(c.input);
        // Signals end of input once the written names are delivered. Without it, a command reading
        // standard input to its end would wait for more until finish() gives up.
        process->closeWriteChannel();
        const Outcome outcome = finish(process);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        // The folder listing shows only which pictures were stored; the order of loading is read
        // from the status lines below.
        EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP"}));
        EXPECT_EQ(outcome.out.filter(QRegularExpression("^Loading ")),
                  (QStringList{"Loading B.BMP", "Loading A.BMP"}));
    }
}

TEST_F(OrvellBatchTest, RecursiveTakesEveryPictureBelowTheFolderSortedByPathHiddenOnesLeftOut)
{
    createDir("tree/b");
    createDir("tree/a/deep");
    createDir("tree/.hidden");
    // Every file in the tree gets the same valid picture bytes, even NOTES.TXT and the hidden
    // ones, so only its name or folder can be the reason one is left out.
    const QByteArray picture = contents(m_pictures[0]);
    for (const char *name : {"tree/b/Z.BMP", "tree/a/deep/Y.BMP", "tree/a/X.BMP", "tree/.hidden/H.BMP",
                             "tree/.W.BMP", "tree/NOTES.TXT"})
        createFile(name, picture);
    createDir("out");
    const Outcome outcome = run({"-q", "--recursive", "--log", "run.log", "--dest", "out", "tree"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(entries("out"), (QStringList{"X.BMP", "Y.BMP", "Z.BMP"}));
    // With -q there are no status lines on standard output, so the order is taken from the log.
    const QStringList loaded =
        QString::fromUtf8(contents(path("run.log"))).split("\r\n").filter(QRegularExpression("^Loading "));
    EXPECT_EQ(loaded, (QStringList{"Loading X.BMP", "Loading Y.BMP", "Loading Z.BMP"}))
        << "tree/a/X, tree/a/deep/Y, tree/b/Z";
}

// The parents "new" and "new/deeper" do not exist either, so one call has to create three levels.
TEST_F(OrvellBatchTest, MkdirCreatesAMissingDestinationWithItsParents)
{
    const Outcome outcome = run({"--mkdir", "--dest", "new/deeper/out", "src/A.BMP"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(entries("new/deeper/out"), QStringList{"A.BMP"});
}

// A reader that has gone (`| head -1`) before the first line: every write to standard output
// fails, and the run still stores every picture and ends normally.
TEST_F(OrvellBatchTest, ClosedStandardOutputDoesNotEndTheRun)
{
    // The read end is closed before the program starts, so its very first write already finds no
    // reader. Closing it later would leave a time in which writes succeed.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    createDir("out");
    // Built by hand instead of through start(), because the modifier has to be set before the
    // process is launched. The fixture still takes ownership.
    QProcess *process = new QProcess;
    m_processes.emplace_back(process);
    process->setWorkingDirectory(m_dir.path());
    process->setProcessEnvironment(environment());
    const int writeEnd = ends[1];
    // Runs in the child between fork and exec and puts the broken pipe in place of standard
    // output. Little more than plain system calls such as dup2 is allowed at that point.
    process->setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    process->start(QStringLiteral(ORVELL_BATCH_EXE), QStringList{"--dest", "out"} + m_pictures);
    ::close(writeEnd);
    const Outcome outcome = finish(process);
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << "not ended by SIGPIPE";
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP", "C.BMP", "D.BMP"}));
    EXPECT_EQ(outcome.err, "4 pictures: 4 stored, 0 errors\n");
}

// PNG's header as its bytes say: depth, colour type, and the palette's entries (0 without one).
struct PngHeader {
    // The values of -1 remain when the file is no PNG, and they match none of the expected colour
    // types 0, 2 and 3.
    int depth = -1;
    int colourType = -1;
    int paletteEntries = 0;
};

PngHeader pngHeader(const QByteArray &file)
{
    PngHeader header;
    // The signature takes 8 bytes and the IHDR chunk 25, so the next chunk has its length at 33
    // and its type at 37 to 40. Hence at least 41 bytes are needed.
    if (!file.startsWith("\x89PNG\r\n\x1a\n") || file.size() < 41)
        return header;
    // IHDR's data begins at 16, after the signature, a length and a type. Width and height take 8
    // bytes, which puts the depth at 24 and the colour type at 25.
    header.depth = std::uint8_t(file[24]);
    header.colourType = std::uint8_t(file[25]);
    // Sees a palette only when it directly follows IHDR. An entry is three bytes, so a chunk
    // length of 48 means 16 entries.
    if (file.mid(37, 4) == "PLTE")
        header.paletteEntries = int(qFromBigEndian<quint32>(file.constData() + 33) / 3);
    return header;
}

TEST_F(OrvellBatchTest, PngAndGifReadBackWithTheirDepthAndPalette)
{
    // PNG's colour type is 3 for a palette, 0 for grey and 2 for true colour. Where the depth is
    // 0, the expected one is worked out from the number of entries actually found in the file.
    const struct {
        const char *name;
        QStringList arguments;
        const char *file;
        int colourType; ///< PNG's, or -1 for a GIF
        int depth;      ///< 0: the fewest bits the palette needs
    } cases[] = {
        {"sixteen colours", {"--format", "png", "--colors", "16", "--no-dither"}, "B.PNG", 3, 0},
        {"four colours", {"--format", "PNG", "--colors", "4"}, "B.PNG", 3, 0},
        {"two colours", {"--format", "PNG", "--colors", "2"}, "B.PNG", 3, 1},
        {"236 colours", {"--format", "PNG", "--no-dither"}, "B.PNG", 3, 8},
        {"grey", {"--format", "PNG", "--grey"}, "B.PNG", 0, 8},
        {"16M", {"--format", "PNG", "--colors", "16M"}, "B.PNG", 2, 8},
        {"GIF of 16 colours", {"--format", "GIF", "--colors", "16"}, "B.GIF", -1, 0},
    };
    const kit::PictureRef source(kit::imkLoad(m_pictures[1], 0, 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("out")).removeRecursively();
        createDir("out");
        const Outcome outcome = run(c.arguments + QStringList{"--dest", "out", m_pictures[1]});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        ASSERT_EQ(entries("out"), QStringList{c.file});
        const QByteArray bytes = contents(path("out/") + c.file);
        // Read back with the kit's own loader, so the file is checked both as raw header bytes and
        // as a decoded picture.
        const kit::PictureRef back(kit::imkLoad(path("out/") + c.file, 0, 0));
        const kit::Picture &picture = back.picture();
        EXPECT_EQ(picture.width, source.picture().width);
        if (c.colourType < 0) {
            EXPECT_TRUE(bytes.startsWith("GIF8"));
            EXPECT_TRUE(picture.hasPalette());
            // An upper limit only, as rendering to 16 colours may use fewer.
            EXPECT_LE(picture.palette.size(), 16u);
            continue;
        }
        const PngHeader header = pngHeader(bytes);
        EXPECT_EQ(header.colourType, c.colourType);
        if (c.colourType == 3) {
            EXPECT_EQ(header.depth,
                      c.depth ? c.depth : kit::pngDepthForPaletteSize(std::size_t(header.paletteEntries)));
            EXPECT_EQ(std::size_t(header.paletteEntries), picture.palette.size()) << "the whole palette";
        } else {
            EXPECT_EQ(header.depth, c.depth);
            EXPECT_EQ(header.paletteEntries, 0);
        }
    }
}

// The options are valid in themselves and fail only when the picture is to be stored, so the exit
// code is 1 and not 2. No partial file may stay in the folder.
TEST_F(OrvellBatchTest, TrueColourGifIsAnErrorForThatPicture)
{
    createDir("out");
    const Outcome outcome = run({"--format", "GIF", "--colors", "16M", "--dest", "out", m_pictures[1]});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.startsWith("ERROR: Unsupported output format: GIF holds at most 256 colours: "))
        << outcome.err.toStdString();
    EXPECT_EQ(entries("out"), QStringList());
}

} // namespace
} // namespace orvell::cli
