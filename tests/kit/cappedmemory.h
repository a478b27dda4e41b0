#pragma once

#include <optional>

#include <QString>

#include "kit/kiterror.h"

namespace orvell::test {

/// Decodes the file with its data memory (RLIMIT_DATA) capped 300 MiB above what the process
/// uses, so that a decoder taking the memory of a huge declared size fails with OutOfMemory. Ends the
/// process, as the body of a death test: with 0 when the KitError is the expected one or, with none expected,
/// when the file gives a picture or any KitError but OutOfMemory.
[[noreturn]] void decodeWithCappedMemory(const QString &file, std::optional<kit::KitErrorCode> expected);

} // namespace orvell::test
