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
/// A file that replaces another is flushed to the disk before the rename, so that even a power
/// cut leaves the original or the whole new file, on any filesystem. A file with no original is
/// not: it has nothing to protect, and the flush took 2.5 to 15 ms a store on a virtual machine,
/// a tenth to a third of a picture's whole time.
class AtomicFile {
public:
    /// Creates the temporary file in the target's folder; throws a KitError when it cannot.
    explicit AtomicFile(const FilePath &target);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// Appends bytes to the temporary file.
    void write(std::span<const std::uint8_t> bytes);
    /// Renames the temporary file over the target, flushed to disk first if it replaces one.
    void commit();

    [[nodiscard]] const std::string &temporaryPath() const { return m_temporary; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_replacing = false;
    bool m_committed = false;
};

/// The KitError for a failed file operation with the given errno value.
[[nodiscard]] KitError writeError(int errnum);

} // namespace orvell::kit
