/*
 * Checks that file names survive the trip from the system's bytes to a QString and back, even when
 * they are not valid UTF-8, and that shownText makes such names fit for display. The last test
 * does the same for the process's current folder, using a real folder.
 */
#include "platform/filenames.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/folderbytes.h"
#include "support/qtprinters.h"

namespace orvell::platform {
namespace {

TEST(NameFromBytes, EveryNameComesBackAsTheBytesTheSystemGave)
{
    // The literal is split after \xfe because a hex escape takes every hex digit that follows, and
    // would swallow the b of "byte".
    const QByteArray names[] = {
        "plain.bmp",
        "caf\xc3\xa9.bmp", // UTF-8
        "caf\xe9.bmp",     // Latin-1, not UTF-8
        "bad\xff\xfe"
        "byte.bmp",
        "\xc3",                     // a sequence cut short
        "\xc0\xaf.bmp",             // an overlong slash
        "\xed\xa0\x80.bmp",         // an encoded surrogate
        "\xed\xb3\xa9.bmp",         // the encoding of the very surrogate that keeps the byte \xe9
        "\xf4\x90\x80\x80",         // past U+10FFFF
        "\xf0\x9f\x8e\xa8 art.bmp", // outside the basic plane
        "line\nbreak\r.bmp",
    };
    for (const QByteArray &bytes : names) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(nameBytes(nameFromBytes(bytes)), bytes);
    }
    QByteArray everyByte;
    // Starts at 1 because a file name cannot contain a zero byte. In rising order no lead byte is
    // followed by a continuation byte, so everything from 0x80 up is invalid UTF-8.
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    EXPECT_EQ(nameBytes(nameFromBytes(everyByte)), everyByte);
}

TEST(NameFromBytes, ValidUtf8IsDecodedAsQtDecodesIt)
{
    const QByteArray bytes = "caf\xc3\xa9 \xf0\x9f\x8e\xa8.bmp";
    EXPECT_EQ(nameFromBytes(bytes), QString::fromUtf8(bytes));
    EXPECT_EQ(nameBytes(QString::fromUtf8(bytes)), bytes);
}

TEST(ShownText, ControlCharactersAndStrayBytesAreEscaped)
{
    // The bytes c2 85 are valid UTF-8 for the control character U+0085, which is shown by its
    // code, \x85, and not as two bytes.
    const struct {
        QByteArray name;
        QString shown;
    } cases[] = {
        {"plain.bmp", "plain.bmp"},
        {"caf\xc3\xa9.bmp", QString::fromUtf8("caf\xc3\xa9.bmp")},
        {"caf\xe9.bmp", "caf\\xe9.bmp"},
        {"a\nERROR: forged\r.bmp", "a\\nERROR: forged\\r.bmp"},
        {"tab\there", "tab\\there"},
        {"bell\x07"
         "del\x7f",
         "bell\\x07del\\x7f"},
        {"c1\xc2\x85", "c1\\x85"},
        {"\xf0\x9f\x8e\xa8", QString::fromUtf8("\xf0\x9f\x8e\xa8")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        EXPECT_EQ(shownText(nameFromBytes(c.name)), c.shown);
    }
}

TEST(ProcessFolder, KeepsTheBytesOfAFolderNameThatIsNotUtf8)
{
    const test::ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path() / "caf\xe9";
    std::filesystem::create_directory(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const QString current = processFolder();
    // The current folder belongs to the whole process, so it is restored before any check.
    std::filesystem::current_path(previous);
    EXPECT_EQ(nameBytes(current).toStdString(), folder.native());
    // The stray byte is kept as a lone low surrogate: 0xDC00 + 0xE9 = 0xDCE9.
    EXPECT_TRUE(current.endsWith(QStringLiteral("caf") + QChar(0xDCE9)));
}

} // namespace
} // namespace orvell::platform
