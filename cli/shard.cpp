#include "shard.h"

#include <QRegularExpression>

namespace orvell::cli {

std::optional<Shard> parseShard(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Shard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    if (shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

Slice sliceOf(qsizetype total, Shard shard)
{
    const auto boundary = [&](qint64 k) { return qsizetype(k * total / shard.count); };
    return {boundary(shard.index - 1), boundary(shard.index)};
}

} // namespace orvell::cli
