#include "engine/openlog.h"

#include <memory>
#include <utility>

#include <sys/stat.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "engine/reportstatus.h"
#include "engine/sessionlog.h"
#include "enginefixture.h"
#include "settings/batchsettings.h"
#include "support/filesizecap.h"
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

    static QByteArray fileBytes(const QString &file)
    {
        QFile bytes(file);
        return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray("<unreadable>");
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

TEST_F(OpenLogTest, AFullPathTypedAsTheNameIsTakenAsItIs)
{
    const QString elsewhere = createDir("elsewhere");
    openLogWith([&](QWidget *d) {
        auto *name = d->findChild<QLineEdit *>("Text1");
        name->setText(elsewhere + "/run.log");
        QTest::keyClick(name, Qt::Key_Return);
    });
    CloseLog();
    EXPECT_EQ(settings::batchSettings().LogFile, elsewhere + "/run.log");
    EXPECT_EQ(linesOf(elsewhere + "/run.log").size(), 3);
    EXPECT_TRUE(m_boxes.empty());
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
        {"a device", "/dev", "null", "It is not a regular file"},
        {"a FIFO", m_dir.path(), "fifo", "It is not a regular file"},
        {"a picked picture", m_dir.path(), "A.BMP", "It is one of the run's pictures"},
        {"a link to a picked picture", m_dir.path(), "link.txt", "It is one of the run's pictures"},
        {"a picture not picked", m_dir.path(), "PHOTO.BMP", "It is a picture"},
        {"a full disk", m_dir.path(), "LogFile.txt", "File too large"},
    };
    createDir("sub");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    const QByteArray picture("BM picture bytes");
    settings::batchSettings().SourceFiles = {createFile("A.BMP", picture)};
    ASSERT_TRUE(QFile::link(path("A.BMP"), path("link.txt")));
    const QByteArray photo = fileBytes(addPicture("images/bmp/pal8.bmp", "PHOTO.BMP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        settings::batchSettings().LogPath = c.logPath;
        settings::batchSettings().LogName = c.logName;
        {
            const std::unique_ptr<test::FileSizeCap> full = c.reason == QStringLiteral("File too large")
                                                                ? std::make_unique<test::FileSizeCap>(0)
                                                                : nullptr;
            openLogWith(test::clickCancel);
        }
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
        EXPECT_EQ(fileBytes(path("A.BMP")), picture) << "the picture is untouched";
        EXPECT_EQ(fileBytes(path("PHOTO.BMP")), photo);
    }
}

} // namespace
} // namespace orvell::engine
