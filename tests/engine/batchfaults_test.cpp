// Faults of the file system during a batch run: each is one "ERROR: " line, the run goes on, and
// no partial file or damaged original is left.

#include "engine/batchrun.h"

#include <functional>
#include <memory>
#include <utility>

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "engine/runcontrol.h"
#include "enginefixture.h"
#include "kit/codec.h"
#include "settings/batchsettings.h"
#include "support/filesizecap.h"
#include "support/testdata.h"

namespace orvell::engine {
namespace {

const QByteArray kOldPicture("the picture stored before this run");

// A small tmpfs mounted over a folder for one test, so that it can fill up or turn read-only.
class ScratchMount {
public:
    ScratchMount(const QString &folder, int kilobytes)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        m_mounted =
            ::geteuid() == 0 && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return m_mounted; }
    bool remountReadOnly()
    {
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BatchFaultTest : public test::EngineTest {
protected:
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        test::EngineTest::SetUp();
        s.RenderMode = 0;
        s.DestPath = createDir("out");
        m_pictures = {addPicture("images/bmp/pal8.bmp", "A.BMP"), addPicture("images/bmp/rgb24.bmp", "B.BMP"),
                      addPicture("images/bmp/pal8.bmp", "C.BMP")};
        pick(m_pictures);
        keepLog();
    }

    // What the log shows of one picture beyond its ordinary lines.
    struct Faults {
        QString load;
        QStringList save;
    };

    // The log of a run over A, B and C, up to its last picture.
    static QStringList expectedLog(const Faults &a, const Faults &b, const Faults &c)
    {
        QStringList lines{"NOP Process selected", "3 to Store"};
        const std::pair<QString, const Faults *> pictures[] = {{"A.BMP", &a}, {"B.BMP", &b}, {"C.BMP", &c}};
        for (const auto &[name, faults] : pictures) {
            lines << "\r"
                  << "Loading " + name;
            // A picture that cannot be loaded ends there.
            if (!faults->load.isEmpty()) {
                lines << faults->load;
                continue;
            }
            lines << name + " Loaded."
                  << "Saving " + name << faults->save;
        }
        return lines;
    }

    // The log without its last two lines, after checking that they end a completed run.
    QStringList runLines() const
    {
        QStringList lines = logLines();
        EXPECT_GE(lines.size(), 2);
        if (lines.size() < 2)
            return lines;
        EXPECT_TRUE(lines[lines.size() - 2].startsWith("Processing completed: "))
            << lines.join('|').toStdString();
        EXPECT_EQ(lines.last(), "Ready...");
        return lines.mid(0, lines.size() - 2);
    }

    // B as it was, an empty destination and a new log, for the next case of a table.
    void startAgainWithB()
    {
        QFile::remove(path("B.BMP"));
        addPicture("images/bmp/rgb24.bmp", "B.BMP");
        QDir(path("out")).removeRecursively();
        createDir("out");
        keepLog();
    }

    QStringList m_pictures;
};

TEST_F(BatchFaultTest, FullDestinationFailsOnlyThePictureThatDoesNotFit)
{
    // A and C take three 4 KiB pages each, the old B one, the new B seven: B does not fit.
    ScratchMount disk(s.DestPath, 32);
    std::unique_ptr<test::FileSizeCap> cap;
    QString failure = "ERROR: Disk full: No space left on device";
    if (!disk.mounted()) {
        cap = std::make_unique<test::FileSizeCap>(16 * 1024);
        failure = "ERROR: Cannot write picture file: File too large";
    }
    createFile("out/B.BMP", kOldPicture);

    BatchRun(m_run);
    cap.reset();

    EXPECT_EQ(runLines(), expectedLog({}, {{}, {failure}}, {}));
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP", "C.BMP"}));
    EXPECT_EQ(fileBytes(path("out/B.BMP")), kOldPicture);
    EXPECT_EQ(fileBytes(path("out/C.BMP")), fileBytes(path("out/A.BMP")));
}

TEST_F(BatchFaultTest, DestinationRemovedMidBatchFailsEveryStoreAfterIt)
{
    atOpening(2, [this] { ASSERT_TRUE(QDir(path("out")).removeRecursively()); });

    BatchRun(m_run);

    const Faults failure{{}, {"ERROR: Destination folder not found: " + path("out")}};
    EXPECT_EQ(runLines(), expectedLog(failure, failure, failure));
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(BatchFaultTest, DestinationMadeReadOnlyMidBatchKeepsWhatItHolds)
{
    std::unique_ptr<ScratchMount> disk;
    if (::geteuid() == 0) {
        disk = std::make_unique<ScratchMount>(s.DestPath, 1024);
        if (!disk->mounted())
            GTEST_SKIP() << "running as root, where file modes do not stop writing, and a tmpfs cannot "
                            "be mounted for a read-only remount";
    }
    createFile("out/B.BMP", kOldPicture);
    atOpening(3, [&] {
        if (disk)
            ASSERT_TRUE(disk->remountReadOnly());
        else
            ASSERT_TRUE(QFile::setPermissions(path("out"), QFile::ReadOwner | QFile::ExeOwner));
    });

    BatchRun(m_run);

    const QString reason = disk ? "Read-only file system" : "Permission denied";
    const Faults failure{{}, {"ERROR: Destination not writable: " + reason}};
    EXPECT_EQ(runLines(), expectedLog({}, failure, failure));
    EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "B.BMP"}));
    EXPECT_EQ(fileBytes(path("out/B.BMP")), kOldPicture);
    QFile::setPermissions(path("out"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(BatchFaultTest, SourceGoneBeforeItsTurnIsAnErrorAndTheRunGoesOn)
{
    const struct {
        const char *name;
        bool folderInItsPlace;
        QString error;
    } cases[] = {
        {"removed", false, "ERROR: File not found: B.BMP"},
        {"replaced by a folder", true, "ERROR: Not a picture file: B.BMP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startAgainWithB();
        atOpening(1, [&] {
            ASSERT_TRUE(QFile::remove(path("B.BMP")));
            if (c.folderInItsPlace)
                createDir("B.BMP");
        });

        BatchRun(m_run);

        EXPECT_EQ(runLines(), expectedLog({}, {c.error, {}}, {}));
        EXPECT_EQ(entries("out"), (QStringList{"A.BMP", "C.BMP"}));
        QDir(path("B.BMP")).removeRecursively();
    }
}

// Later pictures are read ahead of their turn; what is stored is the file as it stands at its turn.
TEST_F(BatchFaultTest, SourceChangedBeforeItsTurnIsStoredAsItStandsThen)
{
    const struct {
        const char *name;
        std::function<void(const QString &)> change;
    } cases[] = {
        {"replaced by another picture",
         [](const QString &file) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::copy(test::testData("images/bmp/pal8.bmp"), file));
         }},
        {"rewritten in place at the same size",
         [](const QString &file) {
             QFile picture(file);
             ASSERT_TRUE(picture.open(QIODevice::ReadWrite));
             QByteArray bytes = picture.readAll();
             bytes.back() = char(~bytes.back()); // the last pixel's red
             ASSERT_TRUE(picture.seek(0));
             ASSERT_EQ(picture.write(bytes), bytes.size());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startAgainWithB();
        atOpening(1, [&] { c.change(path("B.BMP")); });

        BatchRun(m_run);

        EXPECT_EQ(runLines(), expectedLog({}, {}, {}));
        EXPECT_EQ(kit::decodePicture(path("out/B.BMP")).pixels, kit::decodePicture(path("B.BMP")).pixels);
    }
}

TEST_F(BatchFaultTest, FullLogDiskIsOneErrorOnTheStatusLineAndTheRunGoesOn)
{
    // One 4 KiB page of log, or a file size cap of as much: long names make long lines, so the
    // log fills up within the run while the small pictures still fit.
    const QString logFolder = createDir("logdisk");
    ScratchMount disk(logFolder, 4);
    std::unique_ptr<test::FileSizeCap> cap;
    QString failure = "ERROR: Log not written: No space left on device";
    if (!disk.mounted()) {
        cap = std::make_unique<test::FileSizeCap>(4096);
        failure = "ERROR: Log not written: File too large";
    }
    QStringList pictures;
    for (int i = 0; i < 8; ++i)
        pictures << addPicture("images/png/basn0g01.png", QString(200, QChar(u'a' + i)) + ".PNG");
    pick(pictures);
    const QString log = logFolder + "/session.log";
    ASSERT_TRUE(m_run.log.create(log));
    QStringList shown;
    m_frontEnd.onStatus = [&](const QString &text) {
        if (text != "Decomposing Path\\filename...") // shown directly, never logged
            shown << text;
    };

    BatchRun(m_run);
    cap.reset();

    EXPECT_EQ(shown.filter(QRegularExpression("^ERROR: ")), QStringList{failure});
    EXPECT_EQ(shown.last(), "Ready...");
    EXPECT_EQ(entries("out").size(), 8) << "every picture is still stored";
    const QByteArray written = fileBytes(log);
    EXPECT_GT(written.size(), 3000);
    EXPECT_TRUE(written.endsWith("\r\n")) << "no line is left half written";
    QStringList lines = QString::fromUtf8(written).split("\r\n");
    lines.removeLast(); // after the last CR LF
    // The log holds every message up to the one that did not fit, which the error replaced on
    // the status line; nothing is written after it.
    const qsizetype first = shown.indexOf("NOP Process selected");
    const qsizetype lost = shown.indexOf(failure);
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines, shown.mid(first, lost - first));
    EXPECT_FALSE(m_run.log.isOpen());
}

TEST_F(BatchFaultTest, QuitMidRunEndsAtTheNextOpeningWithTheLogClosed)
{
    for (const int opening : {1, 2}) {
        SCOPED_TRACE(opening);
        QDir(path("out")).removeRecursively();
        createDir("out");
        keepLog();
        atOpening(opening, [this] { m_run.control.requestQuit(); });

        EXPECT_THROW(BatchRun(m_run), QuitRequested);
        EXPECT_FALSE(m_run.control.running());
        EXPECT_TRUE(m_run.control.quitRequested()) << "left for whoever started the run, which leaves";
        EXPECT_FALSE(m_frontEnd.busy);
        m_run.control.clearQuitRequest();
        m_run.log.close();
        EXPECT_EQ(logLines(), (QStringList{"NOP Process selected", "3 to Store", "\r", "Loading A.BMP",
                                           "A.BMP Loaded."}));
        EXPECT_TRUE(entries("out").isEmpty()) << "nothing stored, no temporary file";
    }
}

} // namespace
} // namespace orvell::engine
