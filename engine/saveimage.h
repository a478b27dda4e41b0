#pragma once

#include <QString>

#include "engine/picturesahead.h"

namespace orvell::engine {

struct RunContext;

/// Stores the picture of PictureFrame in DestPath under its kept or serial name, in the format
/// chosen in SavFormat, under the run's error policy with "Save Error Halt?"; with the bytes
/// encoded ahead when they are of that picture in that format.
void SaveImage(RunContext &run, EncodedAhead encoded = {});

/// What the store writes with the choices as they stand, for work ahead of the pictures' turn.
StoreRecipe storeRecipeOfChoices(RunContext &run);

/// The name a picture's result gets with the naming choice of the settings: its file name
/// without the last four characters, or the root and its serial text, then the extension; empty
/// when a kept name is too short to lose them.
QString outputNameOf(const QString &fileName, const QString &serial, const QString &extension);

/// The serial text of a number: at least five digits, zero-padded after the sign.
QString serialText(qint64 number);

} // namespace orvell::engine
