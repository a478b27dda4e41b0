#pragma once

#include <QString>

namespace orvell::platform {

/// A failure as the system reports it: its errno number and the system's text for it.
struct SystemError {
    int number = 0; ///< 0 when nothing failed
    QString text;

    bool failed() const { return number != 0; }
    friend bool operator==(const SystemError &, const SystemError &) = default;
};

/// The failure of an errno value, with its strerror text.
SystemError systemError(int number);

/// The failure as the program reports it: "Error 2: No such file or directory."
QString errorSentence(const SystemError &error);

} // namespace orvell::platform
