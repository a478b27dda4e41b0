// `cmake --install` into a temporary prefix, then the installed programs started from there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/helpfile.h"
#include "platform/helpviewer.h"
#include "support/tempfolder.h"
#include "support/testdata.h"
#include "tooltest.h"

namespace orvell::test {
namespace {

// Opened through HelpViewer below, where the page shown must contain the words "Begin Rendering".
constexpr int kBeginRenderingTopic = 2030;
// Long enough for a window that fails to start (a missing library or help file, a crash at
// start-up) to have ended; the program itself never ends on its own.
constexpr int kStartUpMs = 3000;

// Gives every test a fresh installation of its own, made by SetUp in a prefix inside the temporary
// folder; installed() turns a path relative to that prefix into a full one.
class InstallTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const ToolRun install = runTool(ORVELL_CMAKE, {"--install", ORVELL_BUILD_DIR, "--prefix", prefix()});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // incomplete installation.
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    QString prefix() const { return path("prefix"); }
    QString installed(const QString &relative) const { return prefix() + '/' + relative; }
};

TEST_F(InstallTest, MainWindowStartsAndRunsUnderTheOffscreenPlatform)
{
    QProcess orvell;
    // setProcessEnvironment replaces the whole environment, so the system's is copied first and
    // the platform added to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    orvell.setProcessEnvironment(environment);
    orvell.setProcessChannelMode(QProcess::MergedChannels);
    orvell.setWorkingDirectory(m_dir.path());
    orvell.start(installed("bin/orvell"), {});
    ASSERT_TRUE(orvell.waitForStarted()) << orvell.errorString().toStdString();
    // The timeout is the wanted outcome here: false means that the program was still running after
    // 3000 ms.
    EXPECT_FALSE(orvell.waitForFinished(kStartUpMs))
        << "ended at start-up: " << orvell.readAll().toStdString();
    // On Unix terminate() sends SIGTERM, and waitForFinished() then allows its default of 30
    // seconds.
    orvell.terminate();
    EXPECT_TRUE(orvell.waitForFinished());
}

TEST_F(InstallTest, OrvellImkReadsATestPictureAndTellsItsUsageAndVersion)
{
    EXPECT_FALSE(QFileInfo::exists(installed("bin/imk"))) << "installed as orvell-imk";
    const QString imk = installed("bin/orvell-imk");
    const ToolRun info = runTool(imk, {"info", testData("images/bmp/pal8.bmp")});
    EXPECT_EQ(info.exitCode, 0) << info.output.toStdString();
    // The last number may be any digits. As the output includes standard error, the leading ^ also
    // refuses a message printed before the line.
    EXPECT_TRUE(QRegularExpression("^127x64 8 [0-9]+\n$").match(info.output).hasMatch())
        << info.output.toStdString();
    const ToolRun help = runTool(imk, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The program calls itself imk in its usage and version texts, although it is installed as
    // orvell-imk.
    EXPECT_TRUE(help.output.startsWith("Usage: imk info FILE")) << help.output.toStdString();
    const ToolRun version = runTool(imk, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "imk " ORVELL_VERSION "\n");
}

TEST_F(InstallTest, OrvellBatchRendersFromThePrefix)
{
    QDir(m_dir.path()).mkdir("out");
    const ToolRun run = runTool(installed("bin/orvell-batch"),
                                {"--grey", "--dest", path("out"), testData("images/bmp/pal8.bmp")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The output keeps the input's base name but gets an upper-case extension: pal8.bmp becomes
    // pal8.BMP.
    EXPECT_TRUE(QFileInfo::exists(path("out/pal8.BMP")));
}

TEST_F(InstallTest, WithoutItsCodecModuleJpegAndBmpToBmpRunAndOtherFormatsFailAsKitErrors)
{
    // The program alone, away from the lib/orvell it looks for the GraphicsMagick module in.
    QDir(m_dir.path()).mkpath("alone/bin");
    QDir(m_dir.path()).mkdir("out");
    const QString program = path("alone/bin/orvell-batch");
    // QFile::copy creates no folders, so alone/bin has to exist by now.
    ASSERT_TRUE(QFile::copy(installed("bin/orvell-batch"), program));
    for (const char *file : {"photos/Kite-1280x800.jpg", "images/bmp/pal8.bmp"}) {
        SCOPED_TRACE(file);
        const ToolRun run = runTool(program, {"--grey", "--dest", path("out"), testData(file)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // completeBaseName drops the folder and the last suffix, so photos/Kite-1280x800.jpg is
        // looked for as out/Kite-1280x800.BMP.
        EXPECT_TRUE(QFileInfo::exists(path("out/" + QFileInfo(file).completeBaseName() + ".BMP")));
    }
    const ToolRun pcx =
        runTool(program, {"--grey", "--dest", path("out"), testData("images/pcx/im_input.pcx")});
    // This message comes from the program itself, which shows that it starts without the module
    // and fails only when a picture needs it.
    EXPECT_TRUE(pcx.output.contains("ERROR: Internal imaging error: cannot load the GraphicsMagick codecs"))
        << pcx.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out/im_input.BMP")));
}

TEST_F(InstallTest, InstalledHelpFileIsFoundAndOpensAtATopic)
{
    // The search is given the bin folder and must reach share/orvell beside it.
    const QString help = platform::locateHelpFile("Orvell.hlp", QDir::toNativeSeparators(installed("bin")));
    EXPECT_EQ(help, QDir::toNativeSeparators(installed("share/orvell/Orvell.hlp")));
    platform::HelpViewer viewer;
    viewer.showTopic(help, kBeginRenderingTopic);
    EXPECT_EQ(viewer.topic(), kBeginRenderingTopic);
    // The page must come from the installed copy, not from a help file elsewhere on the machine.
    EXPECT_TRUE(viewer.source().toLocalFile().startsWith(prefix()))
        << viewer.source().toString().toStdString();
    EXPECT_TRUE(viewer.toPlainText().contains("Begin Rendering"));
    viewer.close();
}

TEST_F(InstallTest, DesktopEntryIconsAndManualPagesAreInPlace)
{
    QStringList files = {"share/applications/org.orvell.Orvell.desktop",
                         "share/metainfo/org.orvell.Orvell.metainfo.xml", "share/man/man1/orvell.1.gz",
                         "share/man/man1/orvell-batch.1.gz", "share/man/man1/orvell-imk.1.gz"};
    // arg() replaces both places marked %1, so 16 gives hicolor/16x16/apps.
    for (int size : {16, 32, 48, 64, 128, 256})
        files.append(QString("share/icons/hicolor/%1x%1/apps/org.orvell.Orvell.png").arg(size));
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
}

} // namespace
} // namespace orvell::test
