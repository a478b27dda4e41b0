#include "engine/reportstatus.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "engine/sessionlog.h"
#include "enginefixture.h"
#include "settings/batchsettings.h"
#include "support/filesizecap.h"

namespace orvell::engine {
namespace {

class ReportStatusTest : public test::EngineTest {};

TEST_F(ReportStatusTest, StatusLineShowsTheLatestAndTheLogHoldsAll)
{
    keepLog();
    report("first");
    report("\r");
    report("second");
    closeSessionLog();
    EXPECT_EQ(m_statusBox->text(), "second");
    EXPECT_EQ(logLines(), (QStringList{"first", "\r", "second"}));
}

TEST_F(ReportStatusTest, WithoutKeepLogNothingIsWritten)
{
    keepLog();
    settings::batchSettings().KeepLog = false;
    report("shown only");
    closeSessionLog();
    EXPECT_EQ(m_statusBox->text(), "shown only");
    EXPECT_EQ(logLines(), QStringList{""});
}

TEST_F(ReportStatusTest, LogLinesEndWithCarriageReturnLineFeedInUtf8)
{
    keepLog();
    report("Loading Bär.BMP");
    closeSessionLog();
    QFile file(path("session.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Loading B\xC3\xA4r.BMP\r\n"));
}

TEST_F(ReportStatusTest, ALogThatCannotBeWrittenIsGivenUpOnce)
{
    keepLog();
    {
        const test::FileSizeCap full(0);
        report("lost");
    }
    EXPECT_EQ(m_statusBox->text(), "ERROR: Log not written: File too large");
    EXPECT_FALSE(sessionLogIsOpen());
    report("next");
    EXPECT_EQ(m_statusBox->text(), "next");
    EXPECT_EQ(logLines(), QStringList{""});
}

TEST_F(ReportStatusTest, NamesCannotBreakALineOrForgeOne)
{
    QStringList shown;
    const StatusObserver previous = setStatusObserver([&shown](const QString &line) { shown.append(line); });
    keepLog();
    report(QStringLiteral("Loading a\nERROR: forged\r\n.BMP"));
    report(QStringLiteral("\r"));
    report(QStringLiteral("Loading tab\tbell\a\x7f.BMP"));
    closeSessionLog();
    setStatusObserver(previous);
    const QStringList expected = {"Loading a\\nERROR: forged\\r\\n.BMP", "\r",
                                  "Loading tab\\tbell\\x07\\x7f.BMP"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(shown, expected) << "the status line shows what the log holds";
    EXPECT_EQ(m_statusBox->text(), expected.last());
}

} // namespace
} // namespace orvell::engine
