#pragma once

#include <QImage>

class QWidget;

namespace orvell::test {

/// The pixels that are near black in the second picture of a control but were not in the first:
/// how much of a plain dark mark, such as the dotted focus frame, came between the two.
int newDarkPixels(const QImage &before, const QImage &after);

/// The control as it is painted now.
QImage shotOf(QWidget *control);

} // namespace orvell::test
