/*
 * Turns the arguments after the program name into an ImkCommand without touching any file. The
 * first argument picks the action; info and psnr take the rest as file names, while convert hands
 * them to a Reader that walks through options and files. Faults are not thrown but stored as text
 * in the command's error field, where the first one stays. The file count is checked last, so a
 * caller that finds no error can rely on it.
 */
#include "imkcommand.h"

#include <charconv>

namespace orvell::imk {

namespace {

// This is 256 * 256 * 256, the number of colours that 24 bits can express.
constexpr std::int32_t kMostColours = 16777216;

// The whole text as a number from `lowest` to `highest`; nothing for any other text.
std::optional<std::int64_t> wholeNumber(const std::string &text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars skips no blanks and accepts no plus sign, and it reports overflow as a fault.
    // Comparing stop with end refuses trailing text: "85x" stops at the x and gives nothing.
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Works directly on the caller's arguments and command through references, so both must outlive
// it. next is the index of the first unread argument and starts at 1, past the command name.
struct Reader {
    const std::vector<std::string> &arguments;
    std::size_t next = 1;
    ImkCommand &command;

    // Keeps the first error only, and returns false so that a caller can report and leave in one
    // statement.
    bool fail(const std::string &text)
    {
        if (command.error.empty())
            command.error = text;
        return false;
    }

    // The value after option `name`, checked as a number in range.
    std::optional<std::int64_t> number(const std::string &name, std::int64_t lowest, std::int64_t highest)
    {
        if (next >= arguments.size()) {
            fail(name + " needs a value");
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, so "--format --grey"
        // fails with a message about '--grey' instead of reading it as an option.
        const std::string &text = arguments[next++];
        const std::optional<std::int64_t> value = wholeNumber(text, lowest, highest);
        if (!value)
            fail(name + " takes a whole number from " + std::to_string(lowest) + " to " +
                 std::to_string(highest) + ", not '" + text + "'");
        return value;
    }

    bool option(const std::string &name)
    {
        // The assignment yields true, which sets the flag and reports success at once.
        if (name == "--grey")
            return command.grey = true;
        if (name == "--dither")
            return command.dither = true;
        if (name == "--format") {
            // The lowest accepted value is 1, so a format of 0 can stand for "not given" in the
            // check at the end of parseImkCommand.
            const auto value = number(name, 1, 99);
            command.format = int(value.value_or(0));
            return value.has_value();
        }
        if (name == "--compress") {
            const auto value = number(name, 0, 100);
            command.compress = int(value.value_or(0));
            return value.has_value();
        }
        if (name == "--colors") {
            // The field stays empty unless a valid number was read, which lets the conversion tell
            // "no reduction" from any count.
            const auto value = number(name, 2, kMostColours);
            if (value)
                command.colours = std::int32_t(*value);
            return value.has_value();
        }
        if (name == "--palette") {
            if (next >= arguments.size())
                return fail(name + " needs a value");
            command.palette = arguments[next++];
            return true;
        }
        return fail("unknown option '" + name + "'");
    }

    void readConvertArguments()
    {
        bool optionsEnded = false;
        // Stops at the first error; option's result can be ignored because its failures are stored
        // in command.error.
        while (next < arguments.size() && command.error.empty()) {
            const std::string &argument = arguments[next++];
            // Only the first "--" ends the options; after it, "-a.bmp" or another "--" counts as a
            // file. A lone "-" is always a file, because an option needs more than one character.
            if (!optionsEnded && argument == "--")
                optionsEnded = true;
            else if (!optionsEnded && argument.size() > 1 && argument.starts_with('-'))
                option(argument);
            else
                command.files.push_back(argument);
        }
    }
};

void checkFileCount(ImkCommand &command, std::size_t wanted, const char *names)
{
    // An earlier error takes precedence, since a faulty option stops the reading and leaves the
    // file count incomplete.
    if (command.error.empty() && command.files.size() != wanted)
        command.error = std::string("expected ") + names;
}

} // namespace

ImkCommand parseImkCommand(const std::vector<std::string> &arguments)
{
    ImkCommand command;
    if (arguments.empty()) {
        command.error = "no command given";
        return command;
    }
    const std::string &name = arguments.front();
    if (name == "--help" || name == "-h" || name == "help") {
        command.action = Action::Help;
        return command;
    }
    if (name == "--version") {
        command.action = Action::Version;
        return command;
    }
    Reader reader{arguments, 1, command};
    if (name == "info") {
        command.action = Action::Info;
        // No options are read here, so an argument such as "--grey" counts as a file name.
        command.files.assign(arguments.begin() + 1, arguments.end());
        checkFileCount(command, 1, "one FILE");
    } else if (name == "psnr") {
        command.action = Action::Psnr;
        command.files.assign(arguments.begin() + 1, arguments.end());
        checkFileCount(command, 2, "REFERENCE and RESULT");
    } else if (name == "convert") {
        command.action = Action::Convert;
        reader.readConvertArguments();
        checkFileCount(command, 2, "IN and OUT");
        if (command.error.empty() && command.format == 0)
            command.error = "convert needs --format CODE";
    } else {
        command.error = "unknown command '" + name + "'";
    }
    return command;
}

const char *imkUsageText()
{
    // The limits are written out by hand and must follow those in Reader::option. The parser takes
    // any format from 1 to 99 and any compression from 0 to 100, without checking the narrower
    // meanings listed here.
    return "Usage: imk info FILE\n"
           "       imk convert IN OUT --format CODE [--compress N] [--grey]\n"
           "                   [--colors N [--dither]] [--palette PALFILE]\n"
           "       imk psnr REFERENCE RESULT\n"
           "       imk --help | --version\n"
           "Runs single operations of ORVELL's imaging kit.\n"
           "\n"
           "  info FILE        the size, bits per pixel and distinct colours of FILE\n"
           "  convert IN OUT   the colour process the options choose, stored as OUT\n"
           "  psnr REF RESULT  the plain and the blurred PSNR of RESULT against REF, in dB\n"
           "\n"
           "  --format CODE    1 TIFF, 2 TGA, 3 BMP, 5 DIB, 6 PCX, 7 JPEG, 8 PNG, 9 GIF\n"
           "  --compress N     1 LZW for TIFF, 2 RLE for PCX, the quality 5 to 100 for JPEG\n"
           "  --grey           render to greyscale\n"
           "  --colors N       reduce to N colours, 2 to 16777216\n"
           "  --dither         dither the reduction\n"
           "  --palette FILE   remap to the palette of FILE\n"
           "\n"
           "Exit status: 0 on success, 1 when the kit reports an error, 2 on a usage error.\n";
}

} // namespace orvell::imk
