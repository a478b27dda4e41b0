// The inputs of fuzz/regressions: files the imkLoad fuzzer found crashing, hanging or taking
// gigabytes of memory, and the decompression bombs of fuzz/make-inputs.py, among them a PNG and
// a GIF of 16384 x 16384 at their formats' highest ratios, which decode within the cap.

#include <QDir>

#include <gtest/gtest.h>

#include "cappedmemory.h"

namespace orvell::kit {
namespace {

TEST(FuzzRegression, FindingsGiveAPictureOrAKitErrorWithoutTheirDeclaredMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QDir folder(QStringLiteral(ORVELL_FUZZ_REGRESSIONS));
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 3);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EXIT(test::decodeWithCappedMemory(folder.filePath(name), std::nullopt),
                    ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace orvell::kit
