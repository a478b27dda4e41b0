#include <cstdio>

#include <QApplication>
#include <QStringList>

#include "cli/batchoptions.h"
#include "cli/headlessrun.h"
#include "platform/filenames.h"

// Runs the batch engine without windows: the controls it reads are built but never shown.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Taken as the bytes the system gave (after Qt's own options), so that a picture whose name
    // is not UTF-8 can still be opened.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(orvell::platform::nameFromBytes(argv[i]));
    const orvell::cli::ParsedCommand command = orvell::cli::parseCommandLine(arguments);
    switch (command.request) {
    case orvell::cli::Request::Help: std::fputs(qUtf8Printable(orvell::cli::usageText()), stdout); return 0;
    case orvell::cli::Request::Version: std::puts("orvell-batch " ORVELL_VERSION); return 0;
    case orvell::cli::Request::Run: break;
    }
    if (!command.error.isEmpty()) {
        std::fprintf(stderr, "orvell-batch: %s\nTry 'orvell-batch --help' for more information.\n",
                     qUtf8Printable(command.error));
        return orvell::cli::kUsageError;
    }
    return orvell::cli::runBatch(command.options, stdout, stderr);
}
