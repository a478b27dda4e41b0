/*
 * Feeds StatusPrinter the status lines of a batch run and checks how it divides them between two
 * streams: progress to one, errors, the closing count and the progress bar to the other. Temporary
 * files stand for the streams, and a pseudo-terminal takes the place of standard error where the
 * bar is wanted. Each test prints its lines in order, calls finish() and then reads the streams
 * back.
 */
#include "cli/statusprinter.h"

#include <cstdio>
#include <memory>
#include <string>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/qtprinters.h"

namespace orvell::cli {
namespace {

// unique_ptr does not call its deleter for a null pointer, so a stream that failed to open is
// never passed to fclose.
struct FileClose {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// Flushes what is still buffered, then moves the stream's one position to the start, so it is
// called after the printing is over.
std::string contents(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int, so that EOF stays apart from a byte of 0xFF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(char(c));
    return text;
}

// The terminal hands written bytes to its reading side a little later, and
// not necessarily in one piece, so a single read may see only the first bar.
std::string readUntil(int master, const std::string &last)
{
    std::string drawn;
    pollfd ready{master, POLLIN, 0};
    // Searches all the text so far, not the newest piece, so a bar split between two reads is
    // found. Two seconds without new bytes end the wait, and the caller's checks then show what
    // was drawn.
    while (drawn.find(last) == std::string::npos && ::poll(&ready, 1, 2000) > 0) {
        char chunk[4096];
        const ssize_t size = ::read(master, chunk, sizeof chunk);
        if (size <= 0)
            break;
        drawn.append(chunk, std::size_t(size));
    }
    return drawn;
}

// One picture that fails and one that is stored. "\r" comes before each picture and is printed as
// an empty line.
const QStringList kRun = {"2 pictures to process.",
                          "\r",
                          "Loading A.BMP",
                          "ERROR: File not found: A.BMP",
                          "\r",
                          "Loading B.BMP",
                          "Saving B.BMP",
                          "Processing completed: 1/1/27 1:00:00 AM",
                          "Ready..."};

// The first has a folder that the status lines leave out, so the tests can tell the name as given
// from the name as printed.
const QStringList kPictures = {"photos/A.BMP", "B.BMP"};

TEST(StatusPrinterTest, StatusLinesGoOutErrorsGoToStandardErrorByTheGivenNameThenTheCount)
{
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    StatusPrinter printer(out.get(), err.get(), kPictures);
    for (const QString &line : kRun)
        printer.print(line);
    // Comes after the run's last line, so no picture is current and no name is added. It still
    // counts, which makes 1 stored and 2 errors from 2 pictures.
    printer.print("ERROR: Not saved: B.BMP would replace a source picture");
    printer.finish();
    EXPECT_EQ(contents(out.get()), "2 pictures to process.\n\nLoading A.BMP\n\n"
                                   "Loading B.BMP\nSaving B.BMP\nProcessing completed: 1/1/27 1:00:00 AM\n"
                                   "Ready...\n");
    EXPECT_EQ(contents(err.get()), "ERROR: File not found: photos/A.BMP\n"
                                   "ERROR: Not saved: B.BMP would replace a source picture\n"
                                   "2 pictures: 1 stored, 2 errors\n")
        << "no bar where standard error is no terminal; a line after the run names no picture";
    EXPECT_EQ(printer.errorLines(), 2);
    EXPECT_EQ(printer.storedPictures(), 1);
}

// "Disk full" names no file, so ": in/C.JPG" is added. The "Saving" line before it does not make
// the picture stored: the count says 0.
TEST(StatusPrinterTest, AnErrorThatDoesNotNameThePictureGetsItsGivenNameAppended)
{
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    StatusPrinter printer(out.get(), err.get(), {"in/C.JPG"});
    for (const char *line : {"1 pictures to process.", "\r", "Loading C.JPG", "C.JPG Loaded.",
                             "Rendering to 236 colors...", "Saving C.BMP", "ERROR: Disk full"})
        printer.print(QString::fromUtf8(line));
    printer.print("Processing completed: now");
    printer.finish();
    EXPECT_EQ(contents(err.get()), "ERROR: Disk full: in/C.JPG\n1 pictures: 0 stored, 1 errors\n");
}

TEST(StatusPrinterTest, QuietLeavesOnlyTheErrors)
{
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    // The last argument asks for quiet, which drops the closing count along with the status lines.
    StatusPrinter printer(out.get(), err.get(), kPictures, true);
    for (const QString &line : kRun)
        printer.print(line);
    printer.finish();
    EXPECT_EQ(contents(out.get()), "");
    EXPECT_EQ(contents(err.get()), "ERROR: File not found: photos/A.BMP\n");
}

TEST(StatusPrinterTest, DrawsTheBarOfPicturesDoneOnATerminal)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    // The stream now owns the terminal's descriptor and closes it; the master side is closed by
    // hand after reading.
    const File err(::fdopen(terminal, "w"));
    const File out(std::tmpfile());
    StatusPrinter printer(out.get(), err.get(), kPictures);
    for (const QString &line : kRun)
        printer.print(line);
    printer.finish();

    // The bar has 40 cells, and a failed picture counts as done: after A.BMP's error 1 of 2 fills
    // 20 cells, and after B.BMP all 40 are full.
    const std::string last = "[" + std::string(40, '#') + "] 2/2";
    const std::string drawn = readUntil(master, last);
    ::close(master);
    const std::string half = std::string(20, '#') + std::string(20, '.');
    EXPECT_NE(drawn.find("[" + std::string(40, '.') + "] 0/2"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("[" + half + "] 1/2"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(last), std::string::npos) << drawn;
    EXPECT_EQ(contents(out.get()).find('['), std::string::npos) << "the bar stays off standard output";
}

} // namespace
} // namespace orvell::cli
