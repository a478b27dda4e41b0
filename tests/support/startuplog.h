#pragma once

#include <string>
#include <vector>

namespace orvell::test {

/// The two pictures the tables of the user's files start from: A has a palette, B is true colour.
[[nodiscard]] const std::string &pictureA();
[[nodiscard]] const std::string &pictureB();

/// The log lines of one picture in a run with the start-up choices (236 colours); a palettised
/// picture is converted to true colour first.
[[nodiscard]] std::vector<std::string> pictureLines(const std::string &shown, const std::string &saved,
                                                    bool palettised);

/// The lines of a whole run with the start-up choices after the log's header, the time of its end
/// given as "<now>".
[[nodiscard]] std::vector<std::string> runLines(int pictures,
                                                const std::vector<std::vector<std::string>> &steps);

/// The lines of a session log after its three header lines, the time of the run's end as "<now>";
/// fails the test when a line does not end with CR LF.
[[nodiscard]] std::vector<std::string> logBody(const std::string &log);

} // namespace orvell::test
