#pragma once

#include <cstdio>

#include "cli/batchoptions.h"

namespace orvell::cli {

/// The command's exit statuses.
enum ExitStatus : int {
    kRunClean = 0,     ///< no step reported "ERROR: "
    kRunHadErrors = 1, ///< at least one step did
    kUsageError = 2,   ///< nothing was run and nothing written
};

/// Runs the batch engine, as "Begin Rendering" does, over the options' slice of the pictures:
/// every status line goes to `out`, the progress bar to `err` when it is a terminal. A folder,
/// palette or log that cannot be used is told on `err` as "orvell-batch: " and a usage error.
int runBatch(const BatchOptions &options, std::FILE *out, std::FILE *err);

} // namespace orvell::cli
