#pragma once

#include <QString>

namespace orvell::settings {

/// The number written at the start of a text: leading blanks, a sign, digits and a decimal part.
/// A text that does not start with a number is 0, so "32k" is 32.
double numericValue(const QString &text);

} // namespace orvell::settings
