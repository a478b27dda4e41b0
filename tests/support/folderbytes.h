#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace orvell::test {

/// A fresh folder, removed with everything in it through the names' bytes, which Qt's removal
/// cannot reach when they are not UTF-8.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    [[nodiscard]] const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Every entry below a folder by its name's bytes: a file by its bytes, a folder, FIFO or link by
/// what it is.
using Snapshot = std::map<std::string, std::string>;

[[nodiscard]] Snapshot snapshotOf(const std::filesystem::path &root);

/// Fails the test for each entry that is missing, added or holds other bytes.
void expectSameEntries(const Snapshot &actual, const Snapshot &expected);

/// The bytes of a file; empty when it cannot be read.
[[nodiscard]] std::string readBytes(const std::filesystem::path &file);

/// Writes a file with the bytes, creating the folders it needs.
void writeBytes(const std::filesystem::path &file, const std::string &bytes);

} // namespace orvell::test
