#pragma once

#include <QString>

namespace orvell::engine {

/// Stores the picture of PictureFrame in DestPath under its kept or serial name, in the format
/// chosen in SavFormat, under its own error policy.
void SaveImage();

/// The serial text of a number: at least five digits, zero-padded after the sign.
QString serialText(qint64 number);

/// Tells SaveImage which source files of the run are still to come, so that no store replaces
/// one of them before its turn; an empty list allows every store.
void setPendingSources(const QStringList &paths);

/// Files no store of the run may replace at all, the current source included (the headless
/// command protects its inputs unless told otherwise); empty, as for the window, by default.
void setProtectedSources(const QStringList &paths);

/// Starts a run's record of the files it stores: a later picture of the run that maps to one of
/// them is refused, so no result of the run replaces another.
void forgetStoredFiles();

} // namespace orvell::engine
