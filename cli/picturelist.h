#pragma once

#include <cstdio>

#include <QString>
#include <QStringList>

#include "cli/batchoptions.h"

namespace orvell::cli {

/// The pictures of a run, each named as the command line or the list gave it; a non-empty
/// `error` is a usage error.
struct PictureList {
    QStringList pictures;
    QString error;
};

/// The pictures given, then those named in --files-from (read from `input` for "-"); a folder
/// stands for every picture in and below it, hidden ones left out, sorted by path, with
/// --recursive, and is a usage error without.
PictureList gatherPictures(const BatchOptions &options, std::FILE *input);

} // namespace orvell::cli
