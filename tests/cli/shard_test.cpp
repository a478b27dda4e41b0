#include "cli/shard.h"

#include <gtest/gtest.h>

#include "support/qtprinters.h"

namespace orvell::cli {
namespace {

TEST(ShardTest, ReadsOnlyKOverNWithKInRange)
{
    const struct {
        const char *text;
        std::optional<Shard> shard;
    } cases[] = {
        {"1/1", Shard{1, 1}},   {"3/4", Shard{3, 4}},    {"4/4", Shard{4, 4}},
        {"0/4", std::nullopt},  {"5/4", std::nullopt},   {"1/0", std::nullopt},
        {"-1/4", std::nullopt}, {"1/4/2", std::nullopt}, {"a/4", std::nullopt},
        {"", std::nullopt},     {"1 /4", std::nullopt},  {"9999999999/9999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Shard> shard = parseShard(QString::fromLatin1(c.text));
        ASSERT_EQ(shard.has_value(), c.shard.has_value());
        if (shard) {
            EXPECT_EQ(shard->index, c.shard->index);
            EXPECT_EQ(shard->count, c.shard->count);
        }
    }
}

TEST(ShardTest, SlicesCoverTheListOnceInOrderAndDifferByOneAtMost)
{
    for (qsizetype total = 0; total <= 23; ++total)
        for (int count = 1; count <= 7; ++count) {
            SCOPED_TRACE(testing::Message() << total << " pictures in " << count << " shards");
            qsizetype next = 0;
            qsizetype smallest = total;
            qsizetype largest = 0;
            for (int index = 1; index <= count; ++index) {
                const Slice slice = sliceOf(total, Shard{index, count});
                EXPECT_EQ(slice.begin, next);
                EXPECT_LE(slice.begin, slice.end);
                smallest = std::min(smallest, slice.end - slice.begin);
                largest = std::max(largest, slice.end - slice.begin);
                next = slice.end;
            }
            EXPECT_EQ(next, total);
            EXPECT_LE(largest - smallest, 1);
        }
}

TEST(ShardTest, HugeListsDoNotOverflow)
{
    const qsizetype total = qsizetype(3) << 30;
    EXPECT_EQ(sliceOf(total, Shard{7, 7}).end, total);
    EXPECT_EQ(sliceOf(total, Shard{1, 3}).end, qsizetype(1) << 30);
}

} // namespace
} // namespace orvell::cli
