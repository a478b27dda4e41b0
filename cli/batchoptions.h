#pragma once

#include <cstdint>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "cli/shard.h"
#include "settings/choices.h"
#include "settings/formatcodes.h"

namespace orvell::cli {

/// The main window's choices as the command line gives them; the defaults are the window's
/// start-up values.
struct BatchOptions {
    std::int16_t renderMode = settings::kRenderToColourCount;
    QString palette;
    QString colours =
        QString::number(settings::kDefaultColourCount); ///< a colour list entry or a typed count 2..256
    bool dither = true;
    QString format = settings::savFormatEntries().at(
        settings::kDefaultFormatPosition); ///< an output format list entry, or PNG or GIF
    bool compress = true;
    int quality = settings::kDefaultJpegQuality;
    bool serial = false;
    QString root = QString(settings::kDefaultRootName);
    std::int32_t start = 0;
    QString dest;
    bool makeDest = false; ///< create a missing destination with its parents
    QString log;
    bool inPlace = false;
    bool quiet = false; ///< nothing on either stream but the "ERROR: " lines
    Shard shard;
    QString filesFrom; ///< a file of picture names, "-" for standard input
    bool nullSeparated = false;
    bool recursive = false;
    QStringList pictures; ///< as given on the command line, before folders and lists are read
};

enum class Request { Run, Help, Version };

/// What the command line asks for; a non-empty `error` is a usage error.
struct ParsedCommand {
    Request request = Request::Run;
    BatchOptions options;
    QString error;
};

/// Reads the arguments that follow the program name; `--shard slurm` reads the job array's
/// task from the environment.
ParsedCommand
parseCommandLine(const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

/// The text of --help.
QString usageText();

} // namespace orvell::cli
