/*
 * Sets up the engine tests' surroundings and steers a run through the callbacks of its front end.
 * SetUp resets the shared batch settings and starts recording message boxes, so a test picks its
 * pictures, format and log after it and then runs the engine. TearDown closes the log and fails a
 * test whose run left the abort window open or the busy pointer on.
 */
#include "enginefixture.h"

#include <QFile>
#include <QFileInfo>

#include "settings/batchsettings.h"
#include "settings/formatcodes.h"
#include "support/runwatch.h"
#include "support/testdata.h"

namespace orvell::test {

namespace {

// The window's start-up values in the folder, with no log until a test keeps one.
void setStartUpValues(const QString &folder)
{
    settings::setStartUpValues(folder);
    settings::batchSettings().KeepLog = false;
}

} // namespace

void EngineTest::SetUp()
{
    TempFolderTest::SetUp();
    setStartUpValues(m_dir.path());
    m_frontEnd.onMessage = [this](const platform::MessageRecord &record) {
        m_boxes.push_back(record);
        if (m_onBox)
            m_onBox(record);
    };
}

void EngineTest::TearDown()
{
    m_run.log.close();
    EXPECT_FALSE(m_frontEnd.abortWindowOpen) << "the abort window is left open";
    EXPECT_FALSE(m_frontEnd.busy) << "the busy pointer is left on";
}

QString EngineTest::addPicture(const QString &testPicture, const QString &name)
{
    const QString target = path(name);
    EXPECT_TRUE(QFile::copy(testData(testPicture), target)) << name.toStdString();
    // QFile::copy carries over the source's permissions, so a copy of a read-only test picture
    // could not be rewritten by a test without this.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void EngineTest::pick(const QStringList &paths)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles = paths;
    s.FileCount = std::int32_t(paths.size());
    m_frontEnd.pictures = int(paths.size());
}

void EngineTest::keepLog()
{
    m_logPath = path(QStringLiteral("session.log"));
    settings::batchSettings().KeepLog = true;
    ASSERT_TRUE(m_run.log.create(m_logPath));
}

QStringList EngineTest::logLines() const
{
    return logFileLines(m_logPath);
}

void EngineTest::chooseFormat(const QString &entry)
{
    m_frontEnd.format = engine::PlainFrontEnd::entryOf(settings::savFormatEntries(), entry);
}

void EngineTest::chooseColours(const QString &entry)
{
    m_frontEnd.colours = engine::PlainFrontEnd::entryOf(settings::renderColorsEntries(), entry);
}

void EngineTest::atOpening(int n, std::function<void()> action)
{
    // The count lives in the callback and starts at 0 with each call of atOpening. With n = 2 the
    // first opening makes it 1, the second runs the action, and later ones pass by.
    m_frontEnd.onOpening = [n, action = std::move(action), seen = 0]() mutable {
        if (++seen == n)
            action();
    };
}

void EngineTest::whenShown(const QString &text, const std::function<void()> &action)
{
    m_frontEnd.onStatus = [text, action, done = false](const QString &now) mutable {
        if (!done && now == text) {
            // Set before the action runs, so an action that shows the same text again does not
            // start itself anew.
            done = true;
            action();
        }
    };
}

} // namespace orvell::test
