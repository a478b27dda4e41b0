#pragma once

#include <optional>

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

/// The shard's slice of a list of `total` entries: slices differ in size by one at most, and the
/// N slices in order cover the list exactly once.
Slice sliceOf(qsizetype total, Shard shard);

} // namespace orvell::cli
