#include "cappedmemory.h"

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QFile>

#include "kit/codec.h"
#include "support/testdata.h"

namespace orvell::test {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Room for the decoder's ordinary work, far below what any refused picture would take.
constexpr rlim_t kAddressHeadroom = 512u << 20;

rlim_t currentAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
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
    if (!kSanitized) {
        const rlim_t used = currentAddressSpace();
        const rlimit cap{used + kAddressHeadroom, used + kAddressHeadroom};
        if (used == 0 || ::setrlimit(RLIMIT_AS, &cap) != 0)
            std::_Exit(4);
    }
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
