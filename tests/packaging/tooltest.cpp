/*
 * Runs external programs for the packaging tests, blocking until they end, and turns each abnormal
 * end into exit code -1.
 */
#include "tooltest.h"

#include <QProcess>
#include <QStandardPaths>

namespace orvell::test {

namespace {

constexpr int kToolTimeoutMs = 240000;

} // namespace

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ToolRun runTool(const QString &program, const QStringList &arguments, const QString &folder,
                const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Also false when the program could not be started, so that case returns the same -1 and
    // message as a timeout.
    if (!process.waitForFinished(kToolTimeoutMs))
        return {-1, QStringLiteral("did not end: ") + program};
    const QString output = QString::fromUtf8(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

} // namespace orvell::test
