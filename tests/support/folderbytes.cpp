/*
 * Gives tests a scratch folder and a way to compare whole folder trees by their raw bytes. A test
 * typically fills a folder with writeBytes, takes a Snapshot, runs the code, and hands a second
 * Snapshot to expectSameEntries. Names stay in their native form throughout, so no text encoding
 * can alter them.
 */
#include "folderbytes.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace orvell::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the six X in place, so it needs a writable string, and the path is taken
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "orvell-names-XXXXXX").native();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the process.
    std::error_code error;
    fs::remove_all(m_path, error);
}

std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path &file, const std::string &bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

Snapshot snapshotOf(const fs::path &root)
{
    Snapshot entries;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).native();
        // symlink_status describes the link itself, so a dangling link is recorded too. The FIFO
        // test has to come before readBytes, since opening a FIFO that has no writer would block.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "<link to " + fs::read_symlink(entry.path()).native() + ">";
        else if (fs::is_fifo(status))
            entries[name] = "<fifo>";
        else if (fs::is_directory(status))
            entries[name] = "<folder>";
        else
            entries[name] = readBytes(entry.path());
    }
    return entries;
}

void expectSameEntries(const Snapshot &actual, const Snapshot &expected)
{
    // The first pass finds missing and changed entries, the second finds added ones; the bytes are
    // left out of the message because they may be long or binary.
    for (const auto &[name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            ADD_FAILURE() << "missing: " << name;
        else
            EXPECT_TRUE(found->second == bytes) << "other bytes: " << name;
    }
    for (const auto &[name, bytes] : actual)
        EXPECT_TRUE(expected.contains(name)) << "added: " << name;
}

} // namespace orvell::test
