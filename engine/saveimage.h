#pragma once

#include <QString>

namespace orvell::engine {

struct RunContext;

/// Stores the picture of PictureFrame in DestPath under its kept or serial name, in the format
/// chosen in SavFormat, under the run's error policy with "Save Error Halt?".
void SaveImage(RunContext &run);

/// The serial text of a number: at least five digits, zero-padded after the sign.
QString serialText(qint64 number);

} // namespace orvell::engine
