#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvell::imk {

enum class Action { Help, Version, Info, Convert, Psnr };

/// What one imk command line asks for; a non-empty `error` is a usage error.
struct ImkCommand {
    Action action = Action::Help;
    std::vector<std::string> files; ///< info: FILE; convert: IN OUT; psnr: REFERENCE RESULT
    int format = 0;
    int compress = 0;
    bool grey = false;
    std::optional<std::int32_t> colours;
    bool dither = false;
    std::string palette;
    std::string error;
};

/// Reads the arguments that follow the program name; every number is checked whole and in range.
ImkCommand parseImkCommand(const std::vector<std::string> &arguments);

/// The text of --help.
const char *imkUsageText();

} // namespace orvell::imk
