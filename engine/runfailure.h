#pragma once

#include <stdexcept>

#include <QString>

namespace orvell::engine {

/// A failure of a picture's step that is not the kit's: the run reports it and skips the rest
/// of that picture.
class RunFailure : public std::runtime_error {
public:
    explicit RunFailure(const QString &text)
        : std::runtime_error(text.toStdString())
    {}

    QString text() const { return QString::fromStdString(what()); }
};

} // namespace orvell::engine
