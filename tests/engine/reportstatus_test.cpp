#include "engine/reportstatus.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "engine/sessionlog.h"
#include "enginefixture.h"
#include "settings/batchsettings.h"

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
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    settings::batchSettings().KeepLog = true;
    ASSERT_TRUE(createSessionLog("/dev/full"));
    report("lost");
    EXPECT_TRUE(m_statusBox->text().startsWith("ERROR: ")) << m_statusBox->text().toStdString();
    EXPECT_FALSE(sessionLogIsOpen());
    report("next");
    EXPECT_EQ(m_statusBox->text(), "next");
}

} // namespace
} // namespace orvell::engine
