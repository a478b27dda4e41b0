/*
 * Converts file names between raw bytes and QString so that names which are not valid UTF-8
 * survive the trip there and back. nameFromBytes stores each undecodable byte as a lone low
 * surrogate, and nameBytes turns it into that byte again. This works because decodeOne refuses
 * encoded surrogates, so a lone one cannot come from decoded text. shownText recognises the same
 * marks but writes them as escapes for display.
 */
#include "filenames.h"

#include <filesystem>
#include <system_error>

namespace orvell::platform {

namespace {

// A kept byte is added to this base, so 0xFF becomes U+DCFF.
constexpr char16_t kKeptByteBase = 0xDC00;

// Bytes below 0x80 always decode, so the range starts there. Callers must rule out a surrogate
// pair first: U+1F480 is D83D DC80, and its second half would pass this test.
bool isKeptByte(char16_t c)
{
    return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence at the start of the bytes and its length; length 0 when
// the bytes do not start with a whole, shortest-form sequence of a code point that is no surrogate.
struct Decoded {
    char32_t code = 0;
    qsizetype length = 0;
};

// The bytes must not be empty, as the first is read unchecked.
Decoded decodeOne(QByteArrayView bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    qsizetype length = 0;
    char32_t code = 0;
    // The least code point that needs this length. C0 AF would decode to 0x2F, which nameBytes
    // would write as one byte, changing the name.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    // A sequence cut off by the end of the name is refused before the loop can read past it.
    if (bytes.size() < length)
        return {};
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(next))
            return {};
        code = code << 6 | (next & 0x3F);
    }
    // ED B2 80 would decode to U+DC80 and then be mistaken for the kept byte 0x80.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

// The inverse of decodeOne, with six bits in each following byte: U+20AC becomes E2 82 AC.
void appendUtf8(QByteArray &bytes, char32_t code)
{
    if (code < 0x80) {
        bytes.append(char(code));
    } else if (code < 0x800) {
        bytes.append(char(0xC0 | code >> 6));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        bytes.append(char(0xE0 | code >> 12));
        bytes.append(char(0x80 | (code >> 6 & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else {
        bytes.append(char(0xF0 | code >> 18));
        bytes.append(char(0x80 | (code >> 12 & 0x3F)));
        bytes.append(char(0x80 | (code >> 6 & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    }
}

QString hexEscape(unsigned byte)
{
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

QString shownControl(char16_t c)
{
    switch (c) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    default: return hexEscape(c);
    }
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString nameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const Decoded one = decodeOne(bytes);
        if (one.length == 0) {
            // Only one byte is given up, so decoding resumes at the next: C3 41 becomes U+DCC3
            // followed by "A".
            name.append(QChar(char16_t(kKeptByteBase + static_cast<unsigned char>(bytes[0]))));
            bytes = bytes.sliced(1);
            continue;
        }
        name.append(QString::fromUcs4(&one.code, 1));
        bytes = bytes.sliced(one.length);
    }
    return name;
}

QByteArray nameBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Pairs are joined before the kept-byte test, which could otherwise claim their low half.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(c, name[i + 1].unicode()));
            ++i;
        } else if (isKeptByte(c)) {
            bytes.append(char(c - kKeptByteBase));
        } else {
            appendUtf8(bytes, c);
        }
    }
    return bytes;
}

std::string systemPath(QStringView path)
{
    return nameBytes(path).toStdString();
}

QString processFolder()
{
    std::error_code error;
    // The error_code overload reports failure without throwing an error, for instance when the
    // folder has been deleted; the result is then a null string.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? QString() : nameFromBytes(folder.native());
}

QString shownText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            shown.append(text.sliced(i, 2));
            ++i;
        } else if (isKeptByte(c)) {
            // Byte 0x85 and the character U+0085 both show as \x85, so shown text cannot be turned
            // back into a name.
            shown.append(hexEscape(c - kKeptByteBase));
        } else if (isControl(c)) {
            shown.append(shownControl(c));
        } else {
            shown.append(QChar(c));
        }
    }
    return shown;
}

} // namespace orvell::platform
