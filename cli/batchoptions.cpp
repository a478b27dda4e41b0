/*
 * Turns the arguments of the batch command into a ParsedCommand: a request for help or the
 * version, a filled set of options, or an error text. One table of rules is used twice, first to
 * declare the options to Qt's parser and then to apply them, so a new row is both recognised and
 * carried out. The rules run in the order of the command line, each checking its value and writing
 * to the shared BatchOptions. Errors travel as texts, an empty one meaning success, and the first
 * one ends the work. What is required is checked last, when all options are known.
 */
#include "batchoptions.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHash>
#include <QRegularExpression>

#include "platform/paths.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

namespace {

// Applies an option to the options; returns a usage error text, or an empty text.
using Apply = std::function<QString(BatchOptions &, const QString &value)>;

// One row of the option table. Where there is a letter it comes first, so names.last() is the long
// name, which applyOptions() uses as its key.
struct OptionRule {
    QStringList names; ///< the long name, and the one-letter name where there is one
    QString valueName; ///< empty for an option that takes no value
    Apply apply;
    std::optional<std::int16_t> process = std::nullopt; ///< the colour process the option chooses
};

// For --none and --grey, whose whole effect is the choice of process; chooseProcess() has recorded
// that before this runs.
QString nothingMore(BatchOptions &, const QString &)
{
    return {};
}

// Refuses a sign, an empty text and more than ten digits. The largest value, 9999999999, fits 64
// bits but not 32, so callers must check their upper limit before narrowing it.
std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// Builds the refusal, for instance: --quality takes 0 to 100, not '101'.
QString notAccepted(const char *option, const char *accepted, const QString &value)
{
    return QLatin1String(option) + QStringLiteral(" takes ") + QLatin1String(accepted) +
           QStringLiteral(", not '") + value + u'\'';
}

// Returns the text in one fixed form, or an empty one when the value is refused: a named entry
// comes back in the list's own spelling, and "016" as "16".
QString colourCountText(const QString &value)
{
    const QStringList &entries = settings::renderColorsEntries();
    // Only the entries from this position on are matched by name; a plain count is left to the
    // number check below, which gives it its limits.
    for (qsizetype i = settings::k32kPosition; i < entries.size(); ++i)
        if (value.compare(entries[i], Qt::CaseInsensitive) == 0)
            return entries[i];
    const std::optional<qint64> count = wholeNumber(value);
    if (count && *count >= 2 && *count <= 256)
        return QString::number(*count);
    return {};
}

QString formatEntry(const QString &value)
{
    for (const QString &entry : settings::batchFormatEntries())
        if (entry != QStringLiteral("???") && value.compare(entry, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

// Makes the action of a switch that sets one member to a fixed value. Pairs such as --dither and
// --no-dither share a member, so the later of the two wins.
Apply flag(bool BatchOptions::*field, bool on)
{
    return [field, on](BatchOptions &o, const QString &) {
        o.*field = on;
        return QString();
    };
}

QString setColours(BatchOptions &o, const QString &value)
{
    // The empty text that marks a refusal is stored too; the error returned next stops the
    // parsing, so the caller must not use the options then.
    o.colours = colourCountText(value);
    if (o.colours.isEmpty())
        return notAccepted("--colors", "2 to 256, 32k or 16M", value);
    return {};
}

QString setFormat(BatchOptions &o, const QString &value)
{
    o.format = formatEntry(value);
    if (o.format.isEmpty())
        return notAccepted("--format", "TIF, TGA, BMP, DIB, PCX, JPG, PNG or GIF", value);
    return {};
}

QString setQuality(BatchOptions &o, const QString &value)
{
    const std::optional<qint64> quality = wholeNumber(value);
    // There is no test for a lower limit, because wholeNumber() never gives a negative number.
    if (!quality || *quality > 100)
        return notAccepted("--quality", "0 to 100", value);
    o.quality = int(*quality);
    return {};
}

QString setRoot(BatchOptions &o, const QString &value)
{
    if (platform::HasBadNameChars(value))
        return value + QStringLiteral(" contains invalid characters.");
    // Giving a root switches serial naming on, so --serial need not be given as well; setStart()
    // does the same.
    o.root = value;
    o.serial = true;
    return {};
}

QString setStart(BatchOptions &o, const QString &value)
{
    const std::optional<qint64> start = wholeNumber(value);
    // The limit is checked in 64 bits, before the cast: 2147483648 has ten digits and passes
    // wholeNumber(), but does not fit the 32-bit field.
    if (!start || *start > std::numeric_limits<std::int32_t>::max())
        return notAccepted("--start", "a whole number from 0 to 2147483647", value);
    o.start = std::int32_t(*start);
    o.serial = true;
    return {};
}

// The action keeps a reference to the environment, not a copy, so the rules must not outlive it.
// parseCommandLine() uses them only during its own call.
Apply shardSetter(const QProcessEnvironment &environment)
{
    return [&environment](BatchOptions &o, const QString &value) {
        const bool slurm = value == QStringLiteral("slurm");
        const std::optional<Shard> shard = slurm ? slurmShard(environment) : parseShard(value);
        // The word slurm gets its own message, since the cause then lies in the environment
        // variables and not in what the user typed.
        if (!shard && slurm)
            return QStringLiteral("--shard slurm runs only as a task of a Slurm job array "
                                  "(SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and "
                                  "SLURM_ARRAY_TASK_COUNT)");
        if (!shard)
            return notAccepted("--shard", "K/N with 1 <= K <= N, or slurm", value);
        o.shard = *shard;
        return QString();
    };
}

// Makes the action that stores the value as it was typed, without checking it.
Apply text(QString BatchOptions::*field)
{
    return [field](BatchOptions &o, const QString &value) {
        o.*field = value;
        return QString();
    };
}

std::vector<OptionRule> optionRules(const QProcessEnvironment &environment)
{
    const auto named = [](const char *name) { return QStringList{QString::fromLatin1(name)}; };
    const auto lettered = [](const char *letter, const char *name) {
        return QStringList{QString::fromLatin1(letter), QString::fromLatin1(name)};
    };
    // An empty value name declares a switch without a value, both to Qt and to applyOptions(). The
    // rows that name a process exclude one another; in the others that field stays empty.
    return {
        {named("none"), {}, nothingMore, settings::kRenderNone},
        {named("grey"), {}, nothingMore, settings::kRenderGrey},
        {named("palette"), "FILE", text(&BatchOptions::palette), settings::kRenderToPalette},
        {named("colors"), "N", setColours, settings::kRenderToColourCount},
        {named("dither"), {}, flag(&BatchOptions::dither, true)},
        {named("no-dither"), {}, flag(&BatchOptions::dither, false)},
        {named("format"), "FMT", setFormat},
        {named("compress"), {}, flag(&BatchOptions::compress, true)},
        {named("no-compress"), {}, flag(&BatchOptions::compress, false)},
        {named("quality"), "N", setQuality},
        {named("serial"), {}, flag(&BatchOptions::serial, true)},
        {named("root"), "TEXT", setRoot},
        {named("start"), "N", setStart},
        {named("dest"), "FOLDER", text(&BatchOptions::dest)},
        {named("mkdir"), {}, flag(&BatchOptions::makeDest, true)},
        {named("log"), "FILE", text(&BatchOptions::log)},
        {named("in-place"), {}, flag(&BatchOptions::inPlace, true)},
        {named("shard"), "K/N", shardSetter(environment)},
        {lettered("q", "quiet"), {}, flag(&BatchOptions::quiet, true)},
        {named("files-from"), "FILE", text(&BatchOptions::filesFrom)},
        {lettered("0", "null"), {}, flag(&BatchOptions::nullSeparated, true)},
        {lettered("r", "recursive"), {}, flag(&BatchOptions::recursive, true)},
    };
}

// The pointer leads into the vector, so it is valid only while the vector lives unchanged. A null
// result means that the option has no rule.
const OptionRule *ruleNamed(const std::vector<OptionRule> &rules, const QString &name)
{
    for (const OptionRule &rule : rules)
        if (rule.names.contains(name))
            return &rule;
    return nullptr;
}

// Repeating a process is allowed, mixing two is not: --colors 16 --colors 64 passes, --grey
// --colors 16 is refused. An empty `chosen` means that none has been given so far.
QString chooseProcess(std::optional<std::int16_t> &chosen, const OptionRule &rule, BatchOptions &options)
{
    if (!rule.process)
        return {};
    if (chosen && *chosen != *rule.process)
        return QStringLiteral("choose one process: --none, --grey, --palette or --colors");
    chosen = rule.process;
    options.renderMode = *rule.process;
    return {};
}

// Applies the options in the order given, so that a later one overrides an earlier; fills
// `command.error` at the first fault.
void applyOptions(const QCommandLineParser &parser, const std::vector<OptionRule> &rules,
                  ParsedCommand &command)
{
    std::optional<std::int16_t> process;
    // Qt lists a name once for each time it was given, but returns all its values together. This
    // count pairs them up: for --colors 16 --colors 64 the first round takes value 0, 16, and the
    // second value 1, 64. The long name is the key, so a letter and its long form would share one
    // count.
    QHash<QString, qsizetype> valuesTaken;
    for (const QString &name : parser.optionNames()) {
        const OptionRule *rule = ruleNamed(rules, name);
        if (!rule)
            continue; // --help and --version, seen before
        QString value;
        if (!rule->valueName.isEmpty())
            value = parser.values(name).value(valuesTaken[rule->names.last()]++);
        // The process is settled first, so a conflict is reported before the option's own value is
        // looked at.
        command.error = chooseProcess(process, *rule, command.options);
        if (command.error.isEmpty())
            command.error = rule->apply(command.options, value);
        if (!command.error.isEmpty())
            return;
    }
}

// An empty folder name counts as missing. A list from --files-from is enough without any PICTURE;
// whether it can be read is not checked here.
QString missingRequirement(const BatchOptions &options)
{
    if (options.dest.isEmpty())
        return QStringLiteral("--dest FOLDER is required");
    if (options.pictures.isEmpty() && options.filesFrom.isEmpty())
        return QStringLiteral("no PICTURE given");
    return {};
}

} // namespace

ParsedCommand parseCommandLine(const QStringList &arguments, const QProcessEnvironment &environment)
{
    const std::vector<OptionRule> rules = optionRules(environment);
    QCommandLineParser parser;
    // Lets letters be joined, so -r0 means -r and -0; otherwise Qt would be able to take them for
    // one long name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // The descriptions stay empty because usageText() holds the help, not Qt.
    for (const OptionRule &rule : rules)
        parser.addOption(QCommandLineOption(rule.names, {}, rule.valueName));

    ParsedCommand command;
    // Qt skips the first entry as the program's name, so one is put in front of the arguments.
    // parse() only reports a fault, where process() would end the program itself.
    const bool parsed = parser.parse(QStringList{QStringLiteral("orvell-batch")} + arguments);
    // Looked at before the result of the parsing, so --help still works beside an unknown option
    // or without --dest. With both given, help goes before the version.
    if (parser.isSet(help))
        command.request = Request::Help;
    else if (parser.isSet(version))
        command.request = Request::Version;
    if (command.request != Request::Run)
        return command;
    if (!parsed) {
        command.error = parser.errorText();
        return command;
    }
    // Needed before missingRequirement(), which looks for pictures here.
    command.options.pictures = parser.positionalArguments();
    applyOptions(parser, rules, command);
    // Runs only when no option failed, so that a wrong value is reported rather than a missing
    // folder.
    if (command.error.isEmpty())
        command.error = missingRequirement(command.options);
    return command;
}

// Written by hand, not made from the rules: an option added to optionRules(), or a changed limit,
// has to be entered here too.
QString usageText()
{
    return QStringLiteral(
        "Usage: orvell-batch [OPTION]... --dest FOLDER PICTURE...\n"
        "Renders the colours of every PICTURE as ORVELL's \"Begin Rendering\" does and stores the\n"
        "results in FOLDER. Status lines go to standard output, five a picture; \"ERROR: \" lines\n"
        "and the closing count to standard error. The defaults are the main window's.\n"
        "\n"
        "Process (one of):\n"
        "  --none               store the pictures unchanged\n"
        "  --grey               render to greyscale\n"
        "  --palette FILE       remap to the palette of FILE (a picture below 24 bits per pixel)\n"
        "  --colors N           reduce to N colours: 2 to 256, 32k or 16M (default 236)\n"
        "  --dither, --no-dither  dither the reduction or not (default: dither)\n"
        "\n"
        "Pictures:\n"
        "  --files-from FILE    read further picture names from FILE, one a line; - is standard input\n"
        "  -0, --null           the names in FILE end with a NUL byte, as find -print0 writes them\n"
        "  -r, --recursive      a folder given as PICTURE stands for every picture in it and below,\n"
        "                       hidden ones left out, sorted by path\n"
        "\n"
        "Output:\n"
        "  --format FMT         TIF, TGA, BMP, DIB, PCX, JPG, PNG or GIF (default BMP)\n"
        "  --compress, --no-compress  LZW for TIF, RLE for PCX, quality for JPG (default: on)\n"
        "  --quality N          JPEG quality 0 to 100, at least 5 is used (default 80)\n"
        "  --serial             name the results ROOT and a serial number instead of the source name\n"
        "  --root TEXT          the root of serial names (default VRN); implies --serial\n"
        "  --start N            the serial number of the first picture (default 0); implies --serial\n"
        "  --dest FOLDER        where the results go (required)\n"
        "  --mkdir              create FOLDER and its parents when it is missing\n"
        "  --in-place           let a result replace a source picture already rendered\n"
        "\n"
        "Run:\n"
        "  --log FILE           write the session log to FILE (default: no log)\n"
        "  -q, --quiet          print nothing but the \"ERROR: \" lines\n"
        "  --shard K/N          take only the K-th of N equal slices of the PICTURE list; serial\n"
        "                       numbers stay those of the whole list, so N shards side by side\n"
        "                       give the files of one run\n"
        "  --shard slurm        the slice of this task of a Slurm job array\n"
        "  -h, --help           show this text\n"
        "  --version            show the version\n"
        "\n"
        "Exit status: 0 when no step reported \"ERROR: \", 1 when one did, 2 on a usage error.\n");
}

} // namespace orvell::cli
