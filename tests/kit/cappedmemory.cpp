#include "cappedmemory.h"

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QFile>

#include "kit/codec.h"
#include "support/testdata.h"

#if !defined(__SANITIZE_ADDRESS__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
// A capped allocation that fails must come back as null, as it does without the sanitizer, so
// that the kit reports it rather than the sanitizer ending the process.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace orvell::test {

namespace {

// The most a file of up to a megabyte may make the kit take, unless its picture really is that
// large; far below what any refused picture would take.
constexpr rlim_t kDataHeadroom = 300u << 20;

// The data segment and private writable mappings, which RLIMIT_DATA bounds: what allocations
// take. Capped a fixed amount above what the process has, it holds under a sanitizer too.
rlim_t currentData()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return rlim_t(line.simplified().split(' ').value(1).toULongLong()) * 1024u;
    return 0;
}

bool outcomeExpected(const kit::KitError &error, std::optional<kit::KitErrorCode> expected)
{
    return expected ? error.code() == *expected : error.code() != kit::KitErrorCode::OutOfMemory;
}

} // namespace

void decodeWithCappedMemory(const QString &file, std::optional<kit::KitErrorCode> expected)
{
    (void)kit::decodePicture(testData(QStringLiteral("images/bmp/pal8.bmp"))); // starts the library
    const rlim_t used = currentData();
    const rlimit cap{used + kDataHeadroom, used + kDataHeadroom};
    if (used == 0 || ::setrlimit(RLIMIT_DATA, &cap) != 0)
        std::_Exit(4);
    try {
        (void)kit::decodePicture(file);
        std::fprintf(stderr, "decoded\n");
        std::_Exit(expected ? 2 : 0);
    } catch (const kit::KitError &error) {
        std::fprintf(stderr, "%d %s\n", error.number(), error.what());
        std::_Exit(outcomeExpected(error, expected) ? 0 : 3);
    }
}

} // namespace orvell::test
