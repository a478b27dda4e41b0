/*
 * Turns a shard given as text or by Slurm's environment into a checked index and count, and those
 * into list positions. Both readers return only 1 <= index <= count, which keeps the division in
 * sliceOf away from zero.
 */
#include "shard.h"

#include <QRegularExpression>

namespace orvell::cli {

std::optional<Shard> parseShard(const QString &text)
{
    // Nine digits at most keep both numbers within int.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Shard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    if (shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

std::optional<Shard> slurmShard(const QProcessEnvironment &environment)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const auto number = [&](const char *name, const char *otherwise) -> std::optional<qint64> {
        const QString text = environment.value(QString::fromLatin1(name), QString::fromLatin1(otherwise));
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    };
    const std::optional<qint64> id = number("SLURM_ARRAY_TASK_ID", "");
    const std::optional<qint64> first = number("SLURM_ARRAY_TASK_MIN", "");
    const std::optional<qint64> count = number("SLURM_ARRAY_TASK_COUNT", "");
    const std::optional<qint64> step = number("SLURM_ARRAY_TASK_STEP", "1");
    if (!id || !first || !count || !step || *step < 1 || *id < *first || (*id - *first) % *step != 0)
        return std::nullopt;
    // With first 10 and step 5, task 20 is shard (20 - 10) / 5 + 1 = 3.
    const qint64 index = (*id - *first) / *step + 1;
    if (index > *count)
        return std::nullopt;
    return Shard{int(index), int(*count)};
}

Slice sliceOf(qsizetype total, Shard shard)
{
    // Neighbouring slices share a boundary: 10 entries in 4 shards are cut at 0, 2, 5, 7 and 10.
    // With fewer entries than shards, some slices are empty.
    const auto boundary = [&](qint64 k) { return qsizetype(k * total / shard.count); };
    return {boundary(shard.index - 1), boundary(shard.index)};
}

} // namespace orvell::cli
