/*
 * Follows a reported text to its two destinations: the status line, which holds just the latest,
 * and the session log, which gathers them while KeepLog is set. The tests open the log with
 * keepLog(), report, and then compare the status with the lines read back from the file. They also
 * cover line ends, escaping and a log that fails.
 */
#include "engine/reportstatus.h"

#include <QFile>

#include <gtest/gtest.h>

#include "enginefixture.h"
#include "settings/batchsettings.h"
#include "support/filesizecap.h"

namespace orvell::engine {
namespace {

class ReportStatusTest : public test::EngineTest {};

TEST_F(ReportStatusTest, StatusLineShowsTheLatestAndTheLogHoldsAll)
{
    keepLog();
    report(m_run, "first");
    report(m_run, "\r");
    report(m_run, "second");
    m_run.log.close();
    EXPECT_EQ(m_frontEnd.status, "second");
    EXPECT_EQ(logLines(), (QStringList{"first", "\r", "second"}));
}

TEST_F(ReportStatusTest, WithoutKeepLogNothingIsWritten)
{
    keepLog();
    // The log is already open here, so it is the setting, looked at when reporting, that keeps the
    // line out of the file.
    settings::batchSettings().KeepLog = false;
    report(m_run, "shown only");
    m_run.log.close();
    EXPECT_EQ(m_frontEnd.status, "shown only");
    EXPECT_EQ(logLines(), QStringList{""});
}

TEST_F(ReportStatusTest, LogLinesEndWithCarriageReturnLineFeedInUtf8)
{
    keepLog();
    report(m_run, "Loading Bär.BMP");
    m_run.log.close();
    QFile file(path("session.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Loading B\xC3\xA4r.BMP\r\n"));
}

TEST_F(ReportStatusTest, ALogThatCannotBeWrittenIsGivenUpOnce)
{
    keepLog();
    {
        const test::FileSizeCap full(0);
        report(m_run, "lost");
    }
    EXPECT_EQ(m_frontEnd.status, "ERROR: Log not written: File too large");
    EXPECT_FALSE(m_run.log.isOpen());
    // The size cap is gone by now, yet nothing is written: the log was closed at the failure and
    // stays closed.
    report(m_run, "next");
    EXPECT_EQ(m_frontEnd.status, "next");
    EXPECT_EQ(logLines(), QStringList{""});
}

TEST_F(ReportStatusTest, NamesCannotBreakALineOrForgeOne)
{
    QStringList shown;
    m_frontEnd.onReport = [&shown](const QString &line) { shown.append(line); };
    keepLog();
    report(m_run, QStringLiteral("Loading a\nERROR: forged\r\n.BMP"));
    report(m_run, QStringLiteral("\r"));
    report(m_run, QStringLiteral("Loading tab\tbell\a\x7f.BMP"));
    m_run.log.close();
    // A report that is just "\r" passes unchanged, while the same character inside a longer text
    // becomes a backslash and an r. \a is written by its number, \x07.
    const QStringList expected = {"Loading a\\nERROR: forged\\r\\n.BMP", "\r",
                                  "Loading tab\\tbell\\x07\\x7f.BMP"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(shown, expected) << "the status line shows what the log holds";
    EXPECT_EQ(m_frontEnd.status, expected.last());
}

} // namespace
} // namespace orvell::engine
