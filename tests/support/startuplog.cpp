/*
 * Builds the log lines a run should produce and brings a real log into the same form, so that a
 * test can compare the two vectors directly. pictureLines gives the block for one picture,
 * runLines joins the blocks between the opening count and the closing lines, and logBody prepares
 * the actual log. The end time differs from run to run, so both sides hold "<now>" in its place.
 */
#include "startuplog.h"

#include <gtest/gtest.h>

#include "support/folderbytes.h"
#include "support/testdata.h"

namespace orvell::test {

const std::string &pictureA()
{
    // The file is read on the first call only, and later calls return a reference to the same
    // bytes.
    static const std::string bytes = readBytes(testData("images/bmp/pal8.bmp").toStdString());
    return bytes;
}

const std::string &pictureB()
{
    static const std::string bytes = readBytes(testData("images/bmp/rgb24.bmp").toStdString());
    return bytes;
}

std::vector<std::string> pictureLines(const std::string &shown, const std::string &saved, bool palettised)
{
    // The first line of each picture holds a lone carriage return. In the log it is CR CR LF;
    // logBody finds the CR LF at the second character and keeps the first CR as the line.
    std::vector<std::string> lines{"\r", "Loading " + shown, shown + " Loaded."};
    if (palettised)
        lines.push_back("Converting to true color...");
    lines.push_back("Rendering to 236 colors...");
    lines.push_back("Saving " + saved);
    return lines;
}

std::vector<std::string> runLines(int pictures, const std::vector<std::vector<std::string>> &steps)
{
    std::vector<std::string> lines{std::to_string(pictures) + " pictures to process."};
    for (const auto &picture : steps)
        lines.insert(lines.end(), picture.begin(), picture.end());
    lines.push_back("Processing completed: <now>");
    lines.push_back("Ready...");
    return lines;
}

std::vector<std::string> logBody(const std::string &log)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(log.substr(start, end - start));
    // After the loop start stands just behind the last CR LF, so it equals the size only when no
    // unfinished line follows.
    EXPECT_EQ(start, log.size()) << "every line ends with CR LF";
    // A log too short to hold the header is returned uncut, since erasing three lines would run
    // past the end.
    if (lines.size() < 3)
        return lines;
    lines.erase(lines.begin(), lines.begin() + 3);
    for (std::string &line : lines)
        if (line.starts_with("Processing completed: "))
            line = "Processing completed: <now>";
    return lines;
}

} // namespace orvell::test
