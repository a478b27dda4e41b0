#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "kit/filepath.h"
#include "kit/kiterror.h"

namespace orvell::kit {

/// A new file written beside its target and renamed over it only when complete.
///
/// Until commit() the target is untouched; a writer destroyed without commit() removes its
/// temporary file, so a failed store leaves neither a partial file nor a damaged original.
class AtomicFile {
public:
    /// Creates the temporary file in the target's folder; throws a KitError when it cannot.
    explicit AtomicFile(const FilePath &target);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// Appends bytes to the temporary file.
    void write(std::span<const std::uint8_t> bytes);
    /// Flushes the temporary file to disk and renames it over the target.
    void commit();

    [[nodiscard]] const std::string &temporaryPath() const { return m_temporary; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};

/// The KitError for a failed file operation with the given errno value.
[[nodiscard]] KitError writeError(int errnum);

} // namespace orvell::kit
