/*
 * Checks how OpenLog starts the session log from the folder and name in the batch settings. Each
 * test sets those, may change them again from the log file dialog's callback, and then reads the
 * file back or looks at the recorded message boxes. The tests cover a fresh log, a changed place,
 * logging switched off and targets that must be refused. CloseLog comes before the file is read,
 * and also follows a log that failed to open.
 */
#include "engine/openlog.h"

#include <memory>
#include <utility>

#include <sys/stat.h>

#include <QFile>

#include <gtest/gtest.h>

#include "engine/reportstatus.h"
#include "enginefixture.h"
#include "settings/batchsettings.h"
#include "support/filesizecap.h"

namespace orvell::engine {
namespace {

class OpenLogTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        settings::BatchSettings &s = settings::batchSettings();
        s.KeepLog = true;
        s.LogPath = m_dir.path();
        s.LogName = "LogFile.txt";
        s.SourcePath = "/pictures/in/";
        s.DestPath = "/pictures/out";
    }

    // Opens the log, answering the log file dialog with the action; none is a Cancel.
    void openLogWith(std::function<void()> answer = {})
    {
        // Replaces the answer of an earlier call, so a plain openLogWith() leaves folder and name
        // as the settings have them.
        m_frontEnd.onAskLogFile = std::move(answer);
        OpenLog(m_run);
    }

    static QByteArray fileBytes(const QString &file)
    {
        QFile bytes(file);
        // The marker keeps a file that cannot be opened from comparing equal to an empty one.
        return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray("<unreadable>");
    }

    static QStringList linesOf(const QString &file)
    {
        QFile log(file);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(log.readAll());
        // Drops the last CR LF, without which split would add an empty entry: a log of three lines
        // would count as four.
        text.chop(2);
        return text.split("\r\n");
    }
};

TEST_F(OpenLogTest, StartsAFreshLogWithThreeHeaderLinesShowingTheFoldersAsStored)
{
    openLogWith();
    report(m_run, "first run");
    CloseLog(m_run);
    openLogWith();
    CloseLog(m_run);
    const QString logFile = path("LogFile.txt");
    EXPECT_EQ(settings::batchSettings().LogFile, logFile);
    const QStringList lines = linesOf(logFile);
    // Had the second run appended, there would be seven lines: three headers, "first run" and
    // three headers again.
    ASSERT_EQ(lines.size(), 3) << "the second run replaced the first run's log";
    EXPECT_TRUE(lines[0].startsWith("Batch session started: ")) << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), QString("Batch session started: ").size());
    // One stored folder ends in a slash and the other does not, which shows that the header
    // neither adds nor removes one.
    EXPECT_EQ(lines[1], "Source Path = /pictures/in/");
    EXPECT_EQ(lines[2], "Destination Path = /pictures/out");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenLogTest, TheLogIsCreatedWhereTheDialogLeavesItsFolderAndName)
{
    const QString elsewhere = createDir("elsewhere");
    int asked = 0;
    openLogWith([&] {
        ++asked;
        settings::batchSettings().LogPath = elsewhere;
        settings::batchSettings().LogName = "run.log";
    });
    CloseLog(m_run);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(settings::batchSettings().LogFile, elsewhere + "/run.log");
    EXPECT_EQ(linesOf(elsewhere + "/run.log").size(), 3);
    // The settings are read after the dialog has been answered, so no file may appear under the
    // name they held before it.
    EXPECT_FALSE(QFile::exists(path("LogFile.txt")));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenLogTest, WithoutKeepLogNoDialogOpensAndNoFileIsCreated)
{
    settings::batchSettings().KeepLog = false;
    int asked = 0;
    openLogWith([&] { ++asked; });
    CloseLog(m_run);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(OpenLogTest, ALogThatCannotBeStartedIsReportedAndTheRunGoesOnWithoutOne)
{
    // Each target fails for its own reason, and the reason is part of the expected box text. The
    // device can normally be opened for writing, so it has to be refused for its kind and not for
    // a failed open.
    const struct {
        const char *name;
        QString logPath;
        QString logName;
        QString reason;
    } cases[] = {
        {"a missing folder", path("missing"), "LogFile.txt", "No such file or directory"},
        {"a name that is a folder", m_dir.path(), "sub", "Is a directory"},
        {"a device", "/dev", "null", "It is not a regular file"},
        {"a FIFO", m_dir.path(), "fifo", "It is not a regular file"},
        {"a picked picture", m_dir.path(), "A.BMP", "It is one of the run's pictures"},
        {"a link to a picked picture", m_dir.path(), "link.txt", "It is one of the run's pictures"},
        {"a picture not picked", m_dir.path(), "PHOTO.BMP", "It is a picture"},
        {"a full disk", m_dir.path(), "LogFile.txt", "File too large"},
    };
    createDir("sub");
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so OpenLog
    // has to turn it down without getting stuck.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    const QByteArray picture("BM picture bytes");
    settings::batchSettings().SourceFiles = {createFile("A.BMP", picture)};
    ASSERT_TRUE(QFile::link(path("A.BMP"), path("link.txt")));
    // Left out of SourceFiles on purpose: it must be refused for being a picture, not for being
    // picked. The bytes are kept to compare after each case.
    const QByteArray photo = fileBytes(addPicture("images/bmp/pal8.bmp", "PHOTO.BMP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        settings::batchSettings().LogPath = c.logPath;
        settings::batchSettings().LogName = c.logName;
        {
            // A size cap of 0 plays the full disk, so the file can be created but not written to.
            // It applies to that case alone and ends with this block, before the checks that
            // follow.
            const std::unique_ptr<test::FileSizeCap> full = c.reason == QStringLiteral("File too large")
                                                                ? std::make_unique<test::FileSizeCap>(0)
                                                                : nullptr;
            openLogWith();
        }
        const QString logFile = c.logPath + "/" + c.logName;
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], (platform::MessageRecord{"Cannot create the log file " + logFile + ": " +
                                                           c.reason + ".\rThe run goes on without a log.",
                                                       platform::MessageIcon::Exclamation, "LOG ERROR:"}));
        EXPECT_FALSE(m_run.log.isOpen());
        EXPECT_EQ(settings::batchSettings().LogChannel, 0);
        // With no log open, report must still reach the status line.
        report(m_run, "2 pictures to process.");
        EXPECT_EQ(m_frontEnd.status, "2 pictures to process.") << "the run goes on";
        CloseLog(m_run);
        // Checked after every case, since the link leads to this picture too, and opening it with
        // truncation would have emptied it.
        EXPECT_EQ(fileBytes(path("A.BMP")), picture) << "the picture is untouched";
        EXPECT_EQ(fileBytes(path("PHOTO.BMP")), photo);
    }
}

} // namespace
} // namespace orvell::engine
