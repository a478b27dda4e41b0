#pragma once

#include <cstdint>

#include <QString>

namespace orvell::settings {

/// The number written at the start of a text: leading blanks, a sign, digits and a decimal part.
/// A text that does not start with a number is 0, so "32k" is 32.
double numericValue(const QString &text);

/// The numeric value rounded to the nearest whole number, held to the 32-bit range so that a
/// very long number is kept as the largest one rather than wrapped.
std::int32_t wholeNumberValue(const QString &text);

} // namespace orvell::settings
