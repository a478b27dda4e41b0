// `orvell-batch --shard slurm` in a real Slurm job array: a one-node cluster on this machine
// (munged, slurmctld and slurmd in the foreground, their configuration in a temporary folder),
// an `sbatch --array=1-4 --wait`, and the files compared with those of one plain run. Where the
// daemons cannot start, the test is skipped with the reason; the daemons it started are stopped
// by their process ids whatever happens.

#include <functional>
#include <memory>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/tempfolder.h"
#include "support/testdata.h"

namespace orvell::test {
namespace {

// Each limit covers one step, not the whole test. SetUp waits up to kStartMs for munged and again
// for Slurm, and stopping one daemon can take kStopMs twice.
constexpr int kStartMs = 30000;   // for a daemon to be ready, on a loaded machine
constexpr int kStopMs = 10000;    // for a daemon to end after SIGTERM before it is killed
constexpr int kJobMs = 240000;    // for the whole array job
constexpr int kCommandMs = 30000; // for a client command (sinfo, scancel)
// The pause between two checks in waitUntil; a check that runs a command adds its own time to it.
constexpr int kPollMs = 250;

// A file that cannot be opened yields the marker text, not empty bytes. The check that a quiet
// task printed nothing therefore fails when the task's output file was never made.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Cut by bytes, so a shorter file comes whole, and a character split at the cut shows as a
// replacement mark. Used for the skip messages only.
QString tail(const QString &path)
{
    return QString::fromUtf8(contents(path).right(1500));
}

// A port no one listens on now, from the system.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port asks the kernel to choose an unused port: bind makes the choice and
    // getsockname reads it back, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Stays 0 when the socket, the bind or the query fails.
    int port = 0;
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (socket >= 0)
        ::close(socket);
    return port;
}

// The name up to its first dot: "node7.lab.local" gives "node7". slurm.conf and slurmd's -N both
// take it from here, since slurmd must find itself under the NodeName of the configuration.
QString shortHostName()
{
    // Zeroed, and one byte is held back from gethostname, so the text ends in a null even when the
    // name is cut.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name).section(u'.', 0, 0);
}

/// A daemon run in the foreground as a child, so that its process id is ours to stop.
class Daemon {
public:
    // Returns once the program runs or has failed to start. After a failure running() is false and
    // the destructor has nothing to stop, so callers test running() instead of an error code.
    Daemon(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
           const QString &output)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The output goes straight to a file: no pipe can fill up and block the daemon while
        // nobody reads, and tail() can show the text after the daemon has ended.
        m_process.setStandardOutputFile(output);
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    // SIGTERM first, so that the daemon can shut down in order, then SIGKILL if it is still there
    // after kStopMs. The wait after the kill collects the child before the QProcess goes.
    ~Daemon()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kStopMs)) {
            m_process.kill();
            m_process.waitForFinished(kStopMs);
        }
    }
    Daemon(const Daemon &) = delete;
    Daemon &operator=(const Daemon &) = delete;

    // False also for a daemon that ended by itself. QProcess learns of that end while events are
    // processed or a wait runs, which waitUntil provides between its checks.
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// The exit code is -1 where a signal ended the command, which includes the kill after a time-out;
// finished tells whether the command ended within its time.
struct CommandRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Blocks until the command ends or the time is up. Standard error is merged into the output, so
// the failure messages carry the command's own complaint.
CommandRun runCommand(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // Collects the killed command, so that the exit status and the output read below are
        // final.
        process.waitForFinished(kStopMs);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// Asks until the answer holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()> &holds, int timeoutMs)
{
    // The condition is asked before the clock, so it is checked at least once even with no time
    // left. A check already under way is not cut short: one that runs sinfo can carry the wait
    // past timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!holds()) {
        if (deadline.hasExpired())
            return false;
        // qWait processes events where a plain sleep would not, so a daemon's end reaches its
        // QProcess and running() changes.
        QTest::qWait(kPollMs);
    }
    return true;
}

// SetUp brings the cluster up in the order its parts need each other: munged, the configuration
// with the munge socket in it, slurmctld, slurmd. A step that fails skips the test with the end of
// the logs, and TearDown takes down whatever was started.
class SlurmArrayTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char *tool : {"munged", "mungekey", "slurmctld", "slurmd", "sbatch", "sinfo", "scancel"})
            if (findTool(tool).isEmpty())
                GTEST_SKIP() << tool
                             << " is not installed; scripts/install-deps installs slurm-wlm and munge";
        // The daemons and the job's tasks reach the folder as other users may; it holds only test files.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
        m_environment = QProcessEnvironment::systemEnvironment();
        // SLURM_ variables of a surrounding job or shell would steer the client commands and
        // daemons started with this environment. The loop walks a copy of the names, so removing
        // is fine, and it has to run before SLURM_CONF is inserted, or it would remove that too.
        for (const QString &name : m_environment.keys())
            if (name.startsWith("SLURM_"))
                m_environment.remove(name);
        // Points sbatch, sinfo and scancel at this cluster instead of one configured on the
        // machine.
        m_environment.insert("SLURM_CONF", path("slurm.conf"));
        // A runtime folder of its own, so that no task says anything of a missing session.
        createDir("runtime");
        // Qt warns of a runtime folder that others can enter, and a task's output has to stay
        // empty.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        startMunge();
        // GTEST_SKIP inside startMunge leaves only that function, so SetUp has to ask before it
        // starts daemons that need munge.
        if (IsSkipped())
            return;
        startSlurm();
    }

    // GoogleTest calls this after a skipped SetUp too, so some of the pointers may be empty;
    // resetting those does nothing.
    void TearDown() override
    {
        // A job still in the queue is cancelled while slurmctld can answer. It is found by the
        // name given to sbatch, as the test does not keep its number.
        if (m_jobSubmitted && !m_jobEnded)
            runCommand("scancel", {"--name", "orvell-array"}, m_environment, kCommandMs);
        // Users stop before what they use: slurmd, then slurmctld, then the munged both
        // authenticate through. The base class follows once no daemon needs the folder.
        m_slurmd.reset();
        m_slurmctld.reset();
        m_munged.reset();
        TempFolderTest::TearDown();
    }

    void startMunge()
    {
        // A key made for this run, so the test does not depend on the machine's own munge key or
        // on the right to read it.
        const CommandRun key = runCommand(findTool("mungekey"), {"--create", "--keyfile", path("munge.key")},
                                          m_environment, kCommandMs);
        if (key.exitCode != 0)
            GTEST_SKIP() << "mungekey could not make a key: " << key.output.toStdString();
        // munged checks the owners and permissions of its files and their folders; --force lets it
        // go on where it would otherwise refuse a temporary folder.
        m_munged = std::make_unique<Daemon>(
            findTool("munged"),
            QStringList{"--foreground", "--force", "--key-file", path("munge.key"), "--socket",
                        path("munge.socket"), "--pid-file", path("munged.pid"), "--log-file",
                        path("munged.log"), "--seed-file", path("munged.seed")},
            m_environment, path("munged.out"));
        // The wait also ends when munged ends, so a failed start does not use up kStartMs. That is
        // why running() is asked again: a true answer alone does not mean that the socket is
        // there.
        if (!waitUntil([&] { return QFileInfo::exists(path("munge.socket")) || !m_munged->running(); },
                       kStartMs) ||
            !m_munged->running())
            GTEST_SKIP() << "munged did not start: " << tail(path("munged.out")).toStdString()
                         << tail(path("munged.log")).toStdString();
    }

    void writeConfiguration()
    {
        createDir("state");
        createDir("spool");
        const QString host = shortHostName();
        // The first arg() fills %1 in all four places, the next two the ports %2 and %3, and the
        // last call fills %4 to %10 at once, so a percent sign in a path is not taken for a place.
        // The plugins chosen need no cgroups and no accounting database, and the four CPUs match
        // the four tasks of the array.
        const QString configuration =
            QStringLiteral("ClusterName=orvelltest\n"
                           "SlurmctldHost=%1\n"
                           "SlurmUser=root\n"
                           "SlurmdUser=root\n"
                           "SlurmctldPort=%2\n"
                           "SlurmdPort=%3\n"
                           "AuthType=auth/munge\n"
                           "AuthInfo=socket=%4\n"
                           "CredType=cred/munge\n"
                           "StateSaveLocation=%5\n"
                           "SlurmdSpoolDir=%6\n"
                           "SlurmctldPidFile=%7\n"
                           "SlurmdPidFile=%8\n"
                           "SlurmctldLogFile=%9\n"
                           "SlurmdLogFile=%10\n"
                           "ProctrackType=proctrack/linuxproc\n"
                           "TaskPlugin=task/none\n"
                           "SwitchType=switch/none\n"
                           "MpiDefault=none\n"
                           "ReturnToService=2\n"
                           "SchedulerType=sched/builtin\n"
                           "SelectType=select/cons_tres\n"
                           "SelectTypeParameters=CR_Core\n"
                           "JobCompType=jobcomp/none\n"
                           "AccountingStorageType=accounting_storage/none\n"
                           "JobAcctGatherType=jobacct_gather/none\n"
                           "NodeName=%1 NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN\n"
                           "PartitionName=orvell Nodes=%1 Default=YES MaxTime=INFINITE State=UP\n")
                .arg(host)
                .arg(freePort())
                .arg(freePort())
                .arg(path("munge.socket"), path("state"), path("spool"), path("slurmctld.pid"),
                     path("slurmd.pid"), path("slurmctld.log"), path("slurmd.log"));
        createFile("slurm.conf", configuration.toUtf8());
    }

    void startSlurm()
    {
        writeConfiguration();
        m_slurmctld =
            std::make_unique<Daemon>(findTool("slurmctld"), QStringList{"-D", "-f", path("slurm.conf")},
                                     m_environment, path("slurmctld.out"));
        m_slurmd = std::make_unique<Daemon>(
            findTool("slurmd"), QStringList{"-D", "-f", path("slurm.conf"), "-N", shortHostName()},
            m_environment, path("slurmd.out"));
        // The node starts as UNKNOWN and becomes idle once slurmd has registered with slurmctld.
        // Until then sinfo prints an error or another state, such as "idle*" for a node that does
        // not respond, and the exact comparison keeps waiting. An ended daemon stops the wait
        // early, hence the checks after it.
        const bool idle = waitUntil(
            [&] {
                if (!m_slurmctld->running() || !m_slurmd->running())
                    return true;
                const CommandRun state = runCommand("sinfo", {"-h", "-o", "%T"}, m_environment, kCommandMs);
                return state.output.trimmed() == "idle";
            },
            kStartMs);
        if (!idle || !m_slurmctld->running() || !m_slurmd->running())
            GTEST_SKIP() << "the Slurm daemons did not come up: slurmctld "
                         << (m_slurmctld->running() ? "running" : "ended") << ", slurmd "
                         << (m_slurmd->running() ? "running" : "ended") << "\n"
                         << tail(path("slurmctld.out")).toStdString()
                         << tail(path("slurmctld.log")).toStdString()
                         << tail(path("slurmd.out")).toStdString() << tail(path("slurmd.log")).toStdString();
    }

    // Looks in these folders only, not in PATH, which often lacks the sbin folders where the
    // daemons live. An empty result makes SetUp skip.
    static QString findTool(const char *name)
    {
        return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    }

    QProcessEnvironment m_environment;
    // Declared in starting order, so destruction in reverse would also stop slurmd first and
    // munged last.
    std::unique_ptr<Daemon> m_munged;
    std::unique_ptr<Daemon> m_slurmctld;
    std::unique_ptr<Daemon> m_slurmd;
    // Together they tell TearDown whether a job may be left to cancel: submitted is set before
    // sbatch runs, ended only when sbatch came back in time.
    bool m_jobSubmitted = false;
    bool m_jobEnded = false;
};

TEST_F(SlurmArrayTest, FourTasksGiveTheFilesOfOneRunByteForByte)
{
    createDir("src");
    QStringList pictures;
    const QStringList sources = {"images/bmp/pal8.bmp", "images/bmp/rgb24.bmp", "images/jpg/hopper.jpg",
                                 "images/png/basn3p04.png"};
    // The four sources are used in turn, so P4.PIC is pal8.bmp again and P9.PIC is rgb24.bmp. Ten
    // pictures do not divide evenly by four tasks, so the shares differ in size.
    for (int i = 0; i < 10; ++i) {
        pictures.append(path(QStringLiteral("src/P%1.PIC").arg(i)));
        ASSERT_TRUE(QFile::copy(testData(sources[i % sources.size()]), pictures.last()));
    }
    // Given to both runs alike, so that the two folders can differ only through the sharding.
    const QStringList choices = {"--colors", "64", "--format", "TIF", "--root", "SL", "--start", "3"};
    createDir("one");
    createDir("array");
    const CommandRun one = runCommand(
        ORVELL_BATCH_EXE, choices + QStringList{"--dest", path("one")} + pictures, m_environment, kJobMs);
    ASSERT_EQ(one.exitCode, 0) << one.output.toStdString();

    // Joined below with plain spaces and no quoting, so the paths of the program and the folder
    // must hold no spaces or shell characters.
    const QStringList task = QStringList{ORVELL_BATCH_EXE, "--shard", "slurm", "--quiet"} + choices +
                             QStringList{"--dest", path("array")} + pictures;
    createFile("task.sh", ("#!/bin/sh\nexec " + task.join(' ') + "\n").toUtf8());
    m_jobSubmitted = true;
    // With --wait, sbatch returns when the whole array has ended, with the highest exit code of
    // its tasks, so 0 means that all four succeeded. %a becomes the task's index, giving
    // task-1.out to task-4.out.
    const CommandRun job = runCommand("sbatch",
                                      {"--array=1-4", "--wait", "--job-name", "orvell-array", "--chdir",
                                       m_dir.path(), "--output", path("task-%a.out"), path("task.sh")},
                                      m_environment, kJobMs);
    m_jobEnded = job.finished;
    // Stops here, because tasks still running could be writing the files compared below.
    ASSERT_TRUE(job.finished) << "the array job did not end in time";
    EXPECT_EQ(job.exitCode, 0) << job.output.toStdString();
    // Without --error, Slurm puts a task's standard error into the same file, so this covers
    // warnings as well.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(contents(path(QStringLiteral("task-%1.out").arg(k))), QByteArray())
            << "a quiet task prints nothing";
    }

    // Without this count, two empty folders would compare as equal.
    EXPECT_EQ(entries("one").size(), 10);
    ASSERT_EQ(entries("array"), entries("one"));
    for (const QString &name : entries("one")) {
        SCOPED_TRACE(name.toStdString());
        // Compared inside EXPECT_TRUE, so that a failure does not print whole pictures.
        EXPECT_TRUE(contents(path("one/" + name)) == contents(path("array/" + name))) << "bytes differ";
    }
}

} // namespace
} // namespace orvell::test
