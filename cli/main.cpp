#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QStringList>

#include "cli/batchoptions.h"
#include "cli/headlessrun.h"
#include "cli/picturelist.h"
#include "platform/filenames.h"

namespace {

int usageError(const QString &error)
{
    std::fprintf(stderr, "orvell-batch: %s\nTry 'orvell-batch --help' for more information.\n",
                 qUtf8Printable(error));
    return orvell::cli::kUsageError;
}

// With --mkdir a missing destination is made, parents and all, by its name's bytes; without, the
// run refuses it.
QString makeDestination(const orvell::cli::BatchOptions &options)
{
    std::error_code error;
    const std::filesystem::path dest(orvell::platform::systemPath(options.dest));
    if (!options.makeDest || std::filesystem::exists(dest, error) ||
        std::filesystem::create_directories(dest, error))
        return {};
    return QStringLiteral("--dest ") + options.dest + QStringLiteral(" cannot be created");
}

} // namespace

// Runs the batch engine without windows, through a front end of plain values and streams.
int main(int argc, char **argv)
{
    // A reader that leaves early (`| head -1`) must not end the run: the pictures are still stored.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    // Taken as the bytes the system gave (after Qt's own options), so that a picture whose name
    // is not UTF-8 can still be opened.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(orvell::platform::nameFromBytes(argv[i]));
    orvell::cli::ParsedCommand command = orvell::cli::parseCommandLine(arguments);
    switch (command.request) {
    case orvell::cli::Request::Help: std::fputs(qUtf8Printable(orvell::cli::usageText()), stdout); return 0;
    case orvell::cli::Request::Version: std::puts("orvell-batch " ORVELL_VERSION); return 0;
    case orvell::cli::Request::Run: break;
    }
    if (!command.error.isEmpty())
        return usageError(command.error);
    const orvell::cli::PictureList list = orvell::cli::gatherPictures(command.options, stdin);
    if (!list.error.isEmpty())
        return usageError(list.error);
    if (list.pictures.isEmpty())
        return usageError(QStringLiteral("no PICTURE given"));
    command.options.pictures = list.pictures;
    if (const QString error = makeDestination(command.options); !error.isEmpty())
        return usageError(error);
    return orvell::cli::runBatch(command.options, stdout, stderr);
}
