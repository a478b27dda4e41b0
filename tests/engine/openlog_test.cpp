#include "engine/openlog.h"

#include <utility>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "engine/reportstatus.h"
#include "engine/sessionlog.h"
#include "enginefixture.h"
#include "settings/batchsettings.h"
#include "support/modaldriver.h"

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

    // Opens the log, answering the log file dialog with the step.
    static void openLogWith(test::ModalDriver::Step step)
    {
        const test::ModalDriver driver({std::move(step)});
        OpenLog();
    }

    static QStringList linesOf(const QString &file)
    {
        QFile log(file);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(log.readAll());
        text.chop(2);
        return text.split("\r\n");
    }
};

TEST_F(OpenLogTest, StartsAFreshLogWithThreeHeaderLinesShowingTheFoldersAsStored)
{
    openLogWith(test::clickOk);
    report("first run");
    CloseLog();
    openLogWith(test::clickOk);
    CloseLog();
    const QString logFile = path("LogFile.txt");
    EXPECT_EQ(settings::batchSettings().LogFile, logFile);
    const QStringList lines = linesOf(logFile);
    ASSERT_EQ(lines.size(), 3) << "the second run replaced the first run's log";
    EXPECT_TRUE(lines[0].startsWith("Batch session started: ")) << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), QString("Batch session started: ").size());
    EXPECT_EQ(lines[1], "Source Path = /pictures/in/");
    EXPECT_EQ(lines[2], "Destination Path = /pictures/out");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OpenLogTest, CancelStillCreatesTheLogUnderThePreviousName)
{
    openLogWith([](QWidget *d) {
        d->findChild<QLineEdit *>("Text1")->setText("OTHER.LOG");
        test::clickCancel(d);
    });
    CloseLog();
    EXPECT_EQ(linesOf(path("LogFile.txt")).size(), 3);
    EXPECT_FALSE(QFile::exists(path("OTHER.LOG")));
}

TEST_F(OpenLogTest, WithoutKeepLogNoDialogOpensAndNoFileIsCreated)
{
    settings::batchSettings().KeepLog = false;
    {
        const test::ModalDriver noDialog({});
        OpenLog();
        QTest::qWait(50);
    }
    CloseLog();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(OpenLogTest, ALogThatCannotBeStartedIsReportedAndTheRunGoesOnWithoutOne)
{
    const struct {
        const char *name;
        QString logPath;
        QString logName;
        QString reason;
    } cases[] = {
        {"a missing folder", path("missing"), "LogFile.txt", "No such file or directory"},
        {"a name that is a folder", m_dir.path(), "sub", "Is a directory"},
        {"a full disk", "/dev", "full", "No space left on device"},
    };
    createDir("sub");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logPath == "/dev" && !QFile::exists("/dev/full"))
            continue;
        m_boxes.clear();
        settings::batchSettings().LogPath = c.logPath;
        settings::batchSettings().LogName = c.logName;
        openLogWith(test::clickCancel);
        const QString logFile = c.logPath + "/" + c.logName;
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], (platform::MessageRecord{"Cannot create the log file " + logFile + ": " +
                                                           c.reason + ".\rThe run goes on without a log.",
                                                       platform::MessageIcon::Exclamation, "LOG ERROR:"}));
        EXPECT_FALSE(sessionLogIsOpen());
        EXPECT_EQ(settings::batchSettings().LogChannel, 0);
        report("2 pictures to process.");
        EXPECT_EQ(m_statusBox->text(), "2 pictures to process.") << "the run goes on";
        CloseLog();
    }
}

} // namespace
} // namespace orvell::engine
