#pragma once

#include <optional>

#include <QProcessEnvironment>
#include <QString>

namespace orvell::cli {

/// The K-th of N contiguous slices of a picture list (K counts from 1).
struct Shard {
    int index = 1;
    int count = 1;
};

/// The half-open range [begin, end) of list positions a shard takes.
struct Slice {
    qsizetype begin = 0;
    qsizetype end = 0;
};

/// Reads "K/N" with 1 <= K <= N; nothing for any other text.
std::optional<Shard> parseShard(const QString &text);

/// The shard of this task of a Slurm job array, from SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN,
/// SLURM_ARRAY_TASK_COUNT and SLURM_ARRAY_TASK_STEP (1 when unset); nothing outside an array job.
std::optional<Shard> slurmShard(const QProcessEnvironment &environment);

/// The shard's slice of a list of `total` entries: slices differ in size by one at most, and the
/// N slices in order cover the list exactly once.
Slice sliceOf(qsizetype total, Shard shard);

} // namespace orvell::cli
