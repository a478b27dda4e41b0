/*
 * Asks the guard about one target at a time and compares the reason it returns; an empty text
 * means the store may go ahead. The answer depends on the sources given to startRun, the current
 * turn, the protected files, the files noted as stored and the log passed in. endRun clears the
 * sources and the stored files but leaves the protection standing.
 */
#include "engine/sourceguard.h"

#include <QFile>

#include <gtest/gtest.h>

#include "engine/sessionlog.h"
#include "support/tempfolder.h"

namespace orvell::engine {
namespace {

// These reasons follow a file name in the message, hence the leading spaces.
const QString kStillToCome = QStringLiteral(" is a source picture still to be rendered");
const QString kProtected = QStringLiteral(" would replace a source picture");
const QString kStored = QStringLiteral(" was already stored by this run");
const QString kLog = QStringLiteral(" would replace the session log");

class SourceGuardTest : public test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_a = createFile("A.BMP", "a");
        m_b = createFile("B.BMP", "b");
        m_c = createFile("C.BMP", "c");
    }

    QString m_a, m_b, m_c;
    SessionLog m_log;
    SourceGuard m_guard;
};

TEST_F(SourceGuardTest, ASourceIsRefusedUntilItsLastTurn)
{
    // m_b stands at turns 1 and 3, so it is still refused at turn 2 and becomes free at 3.
    m_guard.startRun({m_a, m_b, m_c, m_b});
    const QString link = path("LINK.BMP");
    ASSERT_TRUE(QFile::link(m_c, link));
    // Turn -1 lies before the first picture. A source at its own last turn may be replaced by its
    // result. The link and the "./" path show that a file is recognised by what it is, not by how
    // its name is spelled.
    const struct {
        qsizetype turn;
        QString target;
        QString refusal;
    } cases[] = {
        {-1, m_a, kStillToCome},
        {0, m_a, {}},
        {0, m_b, kStillToCome},
        {0, link, kStillToCome},
        {0, path("./C.BMP"), kStillToCome},
        {2, m_c, {}},
        {2, m_b, kStillToCome},
        {3, m_b, {}},
        {0, path("NEW.BMP"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.toStdString() << " at turn " << c.turn);
        m_guard.setTurn(c.turn);
        EXPECT_EQ(m_guard.refusalOfStore(c.target, m_log), c.refusal);
    }
    m_guard.endRun();
    EXPECT_EQ(m_guard.refusalOfStore(m_c, m_log), QString()) << "after the run every source may be replaced";
}

TEST_F(SourceGuardTest, ProtectedFilesStoredFilesAndTheLogAreRefusedWhateverTheTurn)
{
    m_guard.setProtected({m_a});
    m_guard.startRun({m_a, m_b});
    // m_a's only turn, 0, is over, so by the turns alone it could be replaced; the refusal comes
    // from the protection.
    m_guard.setTurn(1);
    EXPECT_EQ(m_guard.refusalOfStore(m_a, m_log), kProtected);
    EXPECT_EQ(m_guard.refusalOfStore(m_b, m_log), QString());

    const QString stored = createFile("OUT.BMP", "stored");
    m_guard.noteStored(stored);
    EXPECT_EQ(m_guard.refusalOfStore(stored, m_log), kStored);

    ASSERT_TRUE(m_log.create(path("run.log")));
    EXPECT_EQ(m_guard.refusalOfStore(path("run.log"), m_log), kLog);

    m_guard.endRun();
    EXPECT_EQ(m_guard.refusalOfStore(stored, m_log), QString()) << "a new run has stored nothing";
    EXPECT_EQ(m_guard.refusalOfStore(m_a, m_log), kProtected) << "protection outlives the run";
}

} // namespace
} // namespace orvell::engine
