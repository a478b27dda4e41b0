// The desktop files and the Debian package, checked with Debian's own tools.

#include <algorithm>

#include <QDir>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "settings/formatcodes.h"
#include "support/tempfolder.h"
#include "tooltest.h"

namespace orvell::test {
namespace {

// ORVELL_SOURCE_DIR is a string literal joined to the rest at compile time, so these tests read
// the source tree's resources and need no installation.
const QString kResources = QStringLiteral(ORVELL_SOURCE_DIR "/resources/");

// GTEST_SKIP() returns from the function it stands in, so this belongs directly in a test body; in
// a helper it would end only the helper. It expands to a bare if, to which an else written after
// it would attach.
#define SKIP_WITHOUT(tool)                                                                                   \
    if (!haveTool(tool))                                                                                     \
    GTEST_SKIP() << (tool) << " is not installed; scripts/install-deps installs it"

TEST(DesktopFiles, DesktopEntryPassesDesktopFileValidate)
{
    SKIP_WITHOUT("desktop-file-validate");
    const ToolRun run = runTool("desktop-file-validate", {kResources + "org.orvell.Orvell.desktop"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // An exit code of 0 can still come with hints, so the output has to be empty as well.
    EXPECT_EQ(run.output, QString()) << "not even a hint";
}

// The entry hands the files it opens to the program, and names a type for every picture
// extension the program reads, so a file manager offers ORVELL for each.
TEST(DesktopFiles, DesktopEntryTakesFilesOfEveryTypeTheProgramReads)
{
    QFile file(kResources + "org.orvell.Orvell.desktop");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The list holds whole lines, so the Exec line must match exactly. %F hands all the chosen
    // files to one start of the program.
    EXPECT_TRUE(lines.contains("Exec=orvell %F"));
    const QStringList mimeLines = lines.filter(QRegularExpression("^MimeType="));
    // Fatal on a mismatch, because the next statement reads mimeLines[0].
    ASSERT_EQ(mimeLines.size(), 1);
    // "MimeType=" is nine characters long. The list may close with a semicolon, and SkipEmptyParts
    // drops the empty piece after it: "MimeType=image/bmp;image/png;" gives two types.
    const QStringList types = mimeLines[0].mid(9).split(u';', Qt::SkipEmptyParts);
    const QMimeDatabase database;
    for (const QString &extension : settings::pictureExtensions()) {
        // MatchExtension goes by the name alone, so the file does not have to exist.
        const QMimeType type =
            database.mimeTypeForFile("picture." + extension, QMimeDatabase::MatchExtension);
        if (type.isDefault())
            continue; // no type is registered for it
        SCOPED_TRACE(extension.toStdString());
        // A type counts as named when the entry lists it or lists a type it inherits from.
        const bool named =
            types.contains(type.name()) ||
            std::any_of(types.begin(), types.end(), [&](const QString &t) { return type.inherits(t); });
        EXPECT_TRUE(named) << type.name().toStdString();
    }
}

TEST(DesktopFiles, MetainfoPassesAppstreamcliWithScreenshotAndRelease)
{
    SKIP_WITHOUT("appstreamcli");
    const QString metainfo = kResources + "org.orvell.Orvell.metainfo.xml";
    // --no-net keeps the result from depending on whether the addresses in the file can be
    // reached.
    const ToolRun run = runTool("appstreamcli", {"validate", "--no-net", "--explain", metainfo});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The multiline option lets ^ match at the start of every line, so an error or warning
    // anywhere in the output is found, even beside an exit code of 0.
    EXPECT_FALSE(run.output.contains(QRegularExpression("^[EW]:", QRegularExpression::MultilineOption)))
        << run.output.toStdString();
    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    // These patterns search the raw text, not parsed XML, so the layout counts: the caption must
    // come before the image, and type must be the only attribute of the screenshot element.
    EXPECT_TRUE(xml.contains(
        QRegularExpression("<screenshot type=\"default\">\\s*<caption>[^<]+</caption>\\s*<image>https://")));
    EXPECT_TRUE(xml.contains(QRegularExpression("<release version=\"[0-9.]+\" date=\"[0-9-]+\">")));
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">org.orvell.Orvell.desktop</launchable>"));
    EXPECT_TRUE(xml.contains(QRegularExpression("<project_license>[^<]+</project_license>")));
}

TEST(DesktopFiles, MetainfoPassesPedanticAppstreamcliWithoutAWarning)
{
    SKIP_WITHOUT("appstreamcli");
    const ToolRun run = runTool("appstreamcli", {"validate", "--pedantic", "--no-net",
                                                 kResources + "org.orvell.Orvell.metainfo.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Pedantic mode reports more, but only lines marked E or W fail the test; remarks of lower
    // rank may appear.
    EXPECT_FALSE(run.output.contains(QRegularExpression("^[EW]:", QRegularExpression::MultilineOption)))
        << run.output.toStdString();
}

// Each test that calls buildPackage() makes its own package in its own temporary folder, so the
// folder should hold exactly one .deb file.
class PackageTest : public TempFolderTest {
protected:
    // Builds the package from this build into the temporary folder; its path, or empty.
    QString buildPackage()
    {
        const ToolRun cpack =
            runTool(ORVELL_CPACK,
                    {"-G", "DEB", "--config", ORVELL_BUILD_DIR "/CPackConfig.cmake", "-B", m_dir.path()});
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns a QString. Callers must therefore check for an empty path
        // themselves.
        EXPECT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
        const QStringList packages = QDir(m_dir.path()).entryList({"*.deb"}, QDir::Files);
        EXPECT_EQ(packages.size(), 1) << cpack.output.toStdString();
        return packages.isEmpty() ? QString() : path(packages.first());
    }
};

TEST_F(PackageTest, HoldsEveryPartDependsOnItsLibrariesAndPedanticLintianFindsNoWarning)
{
    if (!ORVELL_PACKAGE_COMPLETE)
        GTEST_SKIP() << "the package is checked in a build without sanitizers";
    // Not called here directly: CPack's Debian generator uses it to work out the library
    // dependencies that the Depends check looks for.
    SKIP_WITHOUT("dpkg-shlibdeps");
    SKIP_WITHOUT("lintian");
    const QString package = buildPackage();
    ASSERT_FALSE(package.isEmpty());

    const ToolRun listing = runTool("dpkg-deb", {"--contents", package});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    QStringList expected = {"/usr/bin/orvell",
                            "/usr/bin/orvell-batch",
                            "/usr/bin/orvell-imk",
                            "/usr/share/orvell/Orvell.hlp",
                            "/usr/share/applications/org.orvell.Orvell.desktop",
                            "/usr/share/metainfo/org.orvell.Orvell.metainfo.xml",
                            "/usr/share/man/man1/orvell.1.gz",
                            "/usr/share/man/man1/orvell-batch.1.gz",
                            "/usr/share/man/man1/orvell-imk.1.gz",
                            "/usr/share/doc/orvell/copyright",
                            "/usr/share/doc/orvell/changelog.gz"};
    for (int size : {16, 32, 48, 64, 128, 256})
        expected.append(QString("/usr/share/icons/hicolor/%1x%1/apps/org.orvell.Orvell.png").arg(size));
    // dpkg-deb ends each line with the path, written as "./usr/bin/orvell". The space before and
    // the newline after make the match exact; without the newline, orvell-batch would satisfy the
    // check for orvell.
    for (const QString &file : expected)
        EXPECT_TRUE(listing.output.contains(" ." + file + '\n')) << file.toStdString();
    EXPECT_FALSE(listing.output.contains(" ./usr/bin/imk\n")) << "a name that short is anyone's";

    const ToolRun depends = runTool("dpkg-deb", {"--field", package, "Depends"});
    // Only the start of each package name is given, which leaves room for the suffixes Debian adds
    // to library packages.
    EXPECT_TRUE(depends.output.contains("libqt6widgets6")) << depends.output.toStdString();
    EXPECT_TRUE(depends.output.contains("libgraphicsmagick++")) << depends.output.toStdString();

    // A display limit of 0 makes lintian print every occurrence of a tag instead of cutting off
    // repeated ones.
    const ToolRun lintian = runTool("lintian", {"--pedantic", "--tag-display-limit", "0", package});
    EXPECT_FALSE(lintian.output.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
        << lintian.output.toStdString();
    // runTool gives -1 when the program did not start, crashed or ran out of time. Its output
    // would then hold no E or W line and pass the check above.
    EXPECT_NE(lintian.exitCode, -1) << lintian.output.toStdString();
}

// Nothing for dpkg to keep after a removal (state "rc"): no configuration files, and no
// maintainer scripts, as a package without a shared library in the linker's path needs none.
TEST_F(PackageTest, HasNoMaintainerScriptsAndNoConfigurationFiles)
{
    if (!ORVELL_PACKAGE_COMPLETE)
        GTEST_SKIP() << "the package is checked in a build without sanitizers";
    const QString package = buildPackage();
    ASSERT_FALSE(package.isEmpty());
    // Unpacks the package's control files into a folder, where each maintainer script would be a
    // file of its own.
    const ToolRun control = runTool("dpkg-deb", {"--control", package, path("control")});
    ASSERT_EQ(control.exitCode, 0) << control.output.toStdString();
    const QStringList members = QDir(path("control")).entryList(QDir::Files);
    // Proves that the unpacking worked; with an empty folder the checks for absent files below
    // would all pass.
    EXPECT_TRUE(members.contains("control")) << members.join(' ').toStdString();
    for (const char *member : {"postinst", "postrm", "preinst", "prerm", "conffiles", "triggers"})
        EXPECT_FALSE(members.contains(member)) << member;
    const ToolRun listing = runTool("dpkg-deb", {"--contents", package});
    // Debian treats files under /etc as configuration, so the package's contents are checked as
    // well as the conffiles list.
    EXPECT_FALSE(listing.output.contains(" ./etc/")) << listing.output.toStdString();
}

} // namespace
} // namespace orvell::test
