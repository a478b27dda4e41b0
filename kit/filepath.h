#pragma once

#include <concepts>
#include <string>
#include <utility>

namespace orvell::kit {

/// Text that gives its bytes in the local encoding as Qt's strings do; the layers above the kit
/// hold their paths in those.
template <typename Text>
concept LocalText =
    std::convertible_to<decltype(std::declval<const Text &>().toLocal8Bit().toStdString()), std::string>;

/// A file's path as the system takes it: the bytes of its name in the local encoding.
///
/// A Qt string converts as Qt itself names files, so callers pass theirs as they hold them, and
/// the kit, with no toolkit of its own, starts in a fraction of the time.
class FilePath {
public:
    FilePath(std::string bytes)
        : m_bytes(std::move(bytes))
    {}
    FilePath(const char *bytes)
        : m_bytes(bytes)
    {}
    template <LocalText Text>
    FilePath(const Text &text)
        : m_bytes(text.toLocal8Bit().toStdString())
    {}

    [[nodiscard]] const std::string &bytes() const { return m_bytes; }
    [[nodiscard]] const char *c_str() const { return m_bytes.c_str(); }

private:
    std::string m_bytes;
};

} // namespace orvell::kit
