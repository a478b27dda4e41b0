#include "batchoptions.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <QRegularExpression>

#include "settings/formatcodes.h"
#include "settings/choices.h"
#include "ui/dialogs/namecheck.h"

namespace orvell::cli {

namespace {

constexpr int kFirstNamedCount = 9; // "32k" and "16M" follow the numbers in the colour list

// Applies an option to the options; returns a usage error text, or an empty text.
using Apply = std::function<QString(BatchOptions &, const QString &value)>;

struct OptionRule {
    QString name;
    bool takesValue;
    Apply apply;
    std::optional<std::int16_t> process = std::nullopt; ///< the colour process the option chooses
};

QString nothingMore(BatchOptions &, const QString &)
{
    return {};
}

std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

QString notAccepted(const char *option, const char *accepted, const QString &value)
{
    return QLatin1String(option) + QStringLiteral(" takes ") + QLatin1String(accepted) +
           QStringLiteral(", not '") + value + u'\'';
}

QString colourCountText(const QString &value)
{
    const QStringList &entries = settings::renderColorsEntries();
    for (qsizetype i = kFirstNamedCount; i < entries.size(); ++i)
        if (value.compare(entries[i], Qt::CaseInsensitive) == 0)
            return entries[i];
    const std::optional<qint64> count = wholeNumber(value);
    if (count && *count >= 2 && *count <= 256)
        return QString::number(*count);
    return {};
}

QString formatEntry(const QString &value)
{
    for (const QString &entry : settings::savFormatEntries())
        if (entry != QStringLiteral("???") && value.compare(entry, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

Apply flag(bool BatchOptions::*field, bool on)
{
    return [field, on](BatchOptions &o, const QString &) {
        o.*field = on;
        return QString();
    };
}

QString setColours(BatchOptions &o, const QString &value)
{
    o.colours = colourCountText(value);
    if (o.colours.isEmpty())
        return notAccepted("--colors", "2 to 256, 32k or 16M", value);
    return {};
}

QString setFormat(BatchOptions &o, const QString &value)
{
    o.format = formatEntry(value);
    if (o.format.isEmpty())
        return notAccepted("--format", "TIF, TGA, BMP, DIB, PCX or JPG", value);
    return {};
}

QString setQuality(BatchOptions &o, const QString &value)
{
    const std::optional<qint64> quality = wholeNumber(value);
    if (!quality || *quality > 100)
        return notAccepted("--quality", "0 to 100", value);
    o.quality = int(*quality);
    return {};
}

QString setRoot(BatchOptions &o, const QString &value)
{
    if (ui::HasBadNameChars(value))
        return value + QStringLiteral(" contains invalid characters.");
    o.root = value;
    o.serial = true;
    return {};
}

QString setStart(BatchOptions &o, const QString &value)
{
    const std::optional<qint64> start = wholeNumber(value);
    if (!start || *start > std::numeric_limits<std::int32_t>::max())
        return notAccepted("--start", "a whole number from 0 to 2147483647", value);
    o.start = std::int32_t(*start);
    o.serial = true;
    return {};
}

QString setShard(BatchOptions &o, const QString &value)
{
    const std::optional<Shard> shard = parseShard(value);
    if (!shard)
        return notAccepted("--shard", "K/N with 1 <= K <= N", value);
    o.shard = *shard;
    return {};
}

Apply text(QString BatchOptions::*field)
{
    return [field](BatchOptions &o, const QString &value) {
        o.*field = value;
        return QString();
    };
}

const std::vector<OptionRule> &optionRules()
{
    static const std::vector<OptionRule> rules = {
        {QStringLiteral("--none"), false, nothingMore, settings::kRenderNone},
        {QStringLiteral("--grey"), false, nothingMore, settings::kRenderGrey},
        {QStringLiteral("--palette"), true, text(&BatchOptions::palette), settings::kRenderToPalette},
        {QStringLiteral("--colors"), true, setColours, settings::kRenderToColourCount},
        {QStringLiteral("--dither"), false, flag(&BatchOptions::dither, true)},
        {QStringLiteral("--no-dither"), false, flag(&BatchOptions::dither, false)},
        {QStringLiteral("--format"), true, setFormat},
        {QStringLiteral("--compress"), false, flag(&BatchOptions::compress, true)},
        {QStringLiteral("--no-compress"), false, flag(&BatchOptions::compress, false)},
        {QStringLiteral("--quality"), true, setQuality},
        {QStringLiteral("--serial"), false, flag(&BatchOptions::serial, true)},
        {QStringLiteral("--root"), true, setRoot},
        {QStringLiteral("--start"), true, setStart},
        {QStringLiteral("--dest"), true, text(&BatchOptions::dest)},
        {QStringLiteral("--log"), true, text(&BatchOptions::log)},
        {QStringLiteral("--in-place"), false, flag(&BatchOptions::inPlace, true)},
        {QStringLiteral("--shard"), true, setShard},
    };
    return rules;
}

const OptionRule *findRule(const QString &name)
{
    for (const OptionRule &rule : optionRules())
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// Reads the options and pictures; fills `command.error` at the first fault.
void readArguments(const QStringList &arguments, ParsedCommand &command)
{
    std::optional<std::int16_t> process;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size() && command.error.isEmpty(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == QStringLiteral("-")) {
            command.options.pictures.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            command.request = Request::Help;
            return;
        }
        if (argument == QStringLiteral("--version")) {
            command.request = Request::Version;
            return;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionRule *rule = findRule(name);
        if (!rule) {
            command.error = QStringLiteral("unknown option '") + name + u'\'';
            return;
        }
        QString value;
        if (!rule->takesValue && equals >= 0) {
            command.error = name + QStringLiteral(" takes no value");
            return;
        }
        if (rule->takesValue && equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (rule->takesValue) {
            if (++i >= arguments.size()) {
                command.error = name + QStringLiteral(" needs a value");
                return;
            }
            value = arguments[i];
        }
        if (rule->process) {
            if (process && *process != *rule->process) {
                command.error = QStringLiteral("choose one process: --none, --grey, --palette or --colors");
                return;
            }
            process = rule->process;
            command.options.renderMode = *rule->process;
        }
        command.error = rule->apply(command.options, value);
    }
}

QString missingRequirement(const BatchOptions &options)
{
    if (options.dest.isEmpty())
        return QStringLiteral("--dest FOLDER is required");
    if (options.pictures.isEmpty())
        return QStringLiteral("no PICTURE given");
    return {};
}

} // namespace

ParsedCommand parseCommandLine(const QStringList &arguments)
{
    ParsedCommand command;
    readArguments(arguments, command);
    if (command.request == Request::Run && command.error.isEmpty())
        command.error = missingRequirement(command.options);
    return command;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: orvell-batch [OPTION]... --dest FOLDER PICTURE...\n"
        "Renders the colours of every PICTURE as ORVELL's \"Begin Rendering\" does and stores the\n"
        "results in FOLDER. Status lines go to standard output; the defaults are the main window's.\n"
        "\n"
        "Process (one of):\n"
        "  --none               store the pictures unchanged\n"
        "  --grey               render to greyscale\n"
        "  --palette FILE       remap to the palette of FILE (a picture below 24 bits per pixel)\n"
        "  --colors N           reduce to N colours: 2 to 256, 32k or 16M (default 236)\n"
        "  --dither, --no-dither  dither the reduction or not (default: dither)\n"
        "\n"
        "Output:\n"
        "  --format FMT         TIF, TGA, BMP, DIB, PCX or JPG (default BMP)\n"
        "  --compress, --no-compress  LZW for TIF, RLE for PCX, quality for JPG (default: on)\n"
        "  --quality N          JPEG quality 0 to 100, at least 5 is used (default 80)\n"
        "  --serial             name the results ROOT and a serial number instead of the source name\n"
        "  --root TEXT          the root of serial names (default VRN); implies --serial\n"
        "  --start N            the serial number of the first picture (default 0); implies --serial\n"
        "  --dest FOLDER        where the results go (required)\n"
        "  --in-place           let a result replace a source picture already rendered\n"
        "\n"
        "Run:\n"
        "  --log FILE           write the session log to FILE (default: no log)\n"
        "  --shard K/N          take only the K-th of N equal slices of the PICTURE list; serial\n"
        "                       numbers stay those of the whole list, so N shards side by side\n"
        "                       give the files of one run\n"
        "  --help               show this text\n"
        "  --version            show the version\n"
        "\n"
        "Exit status: 0 when no step reported \"ERROR: \", 1 when one did, 2 on a usage error.\n");
}

} // namespace orvell::cli
