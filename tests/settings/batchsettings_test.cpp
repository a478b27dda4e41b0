/*
 * Checks that the batch settings are one record shared by the whole process, and that
 * SetCompression derives CompressCode from the other fields of that record. SetCompression takes
 * no arguments, so each case first writes its inputs into the shared record, then calls it and
 * reads the result back.
 */
#include "settings/batchsettings.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace orvell::settings {
namespace {

// A copy would take writes that SetCompression does not see, so an accidental copy of the record
// must fail to compile.
static_assert(!std::is_copy_constructible_v<BatchSettings>);
static_assert(!std::is_copy_assignable_v<BatchSettings>);

TEST(BatchSettings, OneRecordForTheProcess)
{
    EXPECT_EQ(&batchSettings(), &batchSettings());
}

struct CompressionCase {
    int formatCode;
    int compress;
    int expected;
};

TEST(SetCompression, EveryFormatWithAndWithoutCompression)
{
    constexpr int kQuality = 55;
    constexpr int kUnchanged = -9;
    // With compression on, codes 1 and 4 give 1, code 6 gives 2 and code 7 gives the JPEG quality,
    // here 55. With it off, codes 0 to 8 all give 0.
    const CompressionCase cases[] = {
        {0, 1, 0}, {1, 1, 1},        {2, 1, 0}, {3, 1, 0}, {4, 1, 1},           {5, 1, 0},
        {6, 1, 2}, {7, 1, kQuality}, {8, 1, 0}, {9, 1, 0}, {10, 1, kUnchanged}, {-1, 1, kUnchanged},
        {0, 0, 0}, {1, 0, 0},        {2, 0, 0}, {3, 0, 0}, {4, 0, 0},           {5, 0, 0},
        {6, 0, 0}, {7, 0, 0},        {8, 0, 0},
    };
    BatchSettings &s = batchSettings();
    for (const CompressionCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.formatCode << " compress " << c.compress);
        s.FormatCode = std::int16_t(c.formatCode);
        s.Compress = std::int16_t(c.compress);
        s.JpegQuality = kQuality;
        // The marker is set afresh for each case: it shows that codes 10 and -1 leave the field
        // alone, and that the other codes really write it.
        s.CompressCode = kUnchanged;
        SetCompression();
        EXPECT_EQ(s.CompressCode, c.expected);
    }
}

} // namespace
} // namespace orvell::settings
