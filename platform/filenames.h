#pragma once

#include <string>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvell::platform {

/// A name as the system gave it, in a text that gives back the same bytes: valid UTF-8 is decoded,
/// and each byte that is not is kept as one of the lone surrogates U+DC80 to U+DCFF.
///
/// Qt's own conversion puts U+FFFD in place of such bytes, after which the file cannot be opened.
QString nameFromBytes(QByteArrayView bytes);

/// The bytes of a name made by nameFromBytes (or typed), to hand to the system.
QByteArray nameBytes(QStringView name);

/// The bytes of a path made of such names, as the kit and the system take it.
std::string systemPath(QStringView path);

/// The process's current folder, its name's bytes kept as nameFromBytes keeps them.
QString processFolder();

/// A text as one line shows it: each control character as \n, \r, \t or \xHH, and each byte kept
/// from a name that is not UTF-8 as \xHH, so no name can break a line or forge another.
QString shownText(QStringView text);

} // namespace orvell::platform
