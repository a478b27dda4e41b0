/*
 * Checks how a long picture list is divided among separate runs. A shard, K of N, is read either
 * from text or from a SLURM array job's environment variables, and sliceOf turns it into a
 * half-open range of the list. The ranges of shards 1 to N have to join up without gap or overlap,
 * since each run works out its own part without asking the others.
 */
#include "cli/shard.h"

#include <gtest/gtest.h>

#include "support/qtprinters.h"

namespace orvell::cli {
namespace {

// K counts from 1, so 0/4 is refused while 4/4 is the last shard. In 9999999999/9999999999 K is
// within N, so only its size can be the reason for refusal.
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
        // Fatal, so the values below are read only when both sides hold a shard.
        ASSERT_EQ(shard.has_value(), c.shard.has_value());
        if (shard) {
            EXPECT_EQ(shard->index, c.shard->index);
            EXPECT_EQ(shard->count, c.shard->count);
        }
    }
}

TEST(ShardTest, SlicesCoverTheListOnceInOrderAndDifferByOneAtMost)
{
    // Includes an empty list and lists shorter than the shard count, where some slices are empty.
    // Ten pictures in four shards must give slices of two or three.
    for (qsizetype total = 0; total <= 23; ++total)
        for (int count = 1; count <= 7; ++count) {
            SCOPED_TRACE(testing::Message() << total << " pictures in " << count << " shards");
            // Where the next slice must begin. Checking each begin against the previous end, and
            // the last end against total, proves full cover in order.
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
    // Widened before the shift, as 3 << 30 does not fit a 32-bit int. Multiplying this total by a
    // shard number goes further beyond 32 bits.
    const qsizetype total = qsizetype(3) << 30;
    EXPECT_EQ(sliceOf(total, Shard{7, 7}).end, total);
    EXPECT_EQ(sliceOf(total, Shard{1, 3}).end, qsizetype(1) << 30);
}

// The place is (id - min) / step + 1, with an unset step counting as 1. Task 5 from 1 in steps of
// 2 is (5 - 1) / 2 + 1 = 3, while task 4 falls between two steps and gives no shard.
TEST(ShardTest, SlurmTaskIsTheShardOfItsPlaceInTheArray)
{
    const struct {
        const char *name;
        const char *id;
        const char *min;
        const char *count;
        const char *step; ///< nullptr: unset
        std::optional<Shard> shard;
    } cases[] = {
        {"first of four", "1", "1", "4", nullptr, Shard{1, 4}},
        {"last of four", "4", "1", "4", nullptr, Shard{4, 4}},
        {"array from zero", "0", "0", "3", nullptr, Shard{1, 3}},
        {"array from ten", "12", "10", "5", nullptr, Shard{3, 5}},
        {"stepped array", "5", "1", "4", "2", Shard{3, 4}},
        {"off the step", "4", "1", "4", "2", std::nullopt},
        {"past the count", "5", "1", "4", nullptr, std::nullopt},
        {"below the minimum", "0", "1", "4", nullptr, std::nullopt},
        {"no array", nullptr, nullptr, nullptr, nullptr, std::nullopt},
        {"not a number", "x", "1", "4", nullptr, std::nullopt},
        {"no count", "1", "1", nullptr, nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty, so the result does not depend on whether the tests themselves run inside
        // an array job.
        QProcessEnvironment environment;
        const auto set = [&](const char *name, const char *value) {
            if (value)
                environment.insert(name, value);
        };
        set("SLURM_ARRAY_TASK_ID", c.id);
        set("SLURM_ARRAY_TASK_MIN", c.min);
        set("SLURM_ARRAY_TASK_COUNT", c.count);
        set("SLURM_ARRAY_TASK_STEP", c.step);
        const std::optional<Shard> shard = slurmShard(environment);
        ASSERT_EQ(shard.has_value(), c.shard.has_value());
        if (shard) {
            EXPECT_EQ(shard->index, c.shard->index);
            EXPECT_EQ(shard->count, c.shard->count);
        }
    }
}

} // namespace
} // namespace orvell::cli
