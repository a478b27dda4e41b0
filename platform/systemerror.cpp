/*
 * Turns an errno number into a SystemError with its text in the local encoding, and that into a
 * sentence.
 */
#include "systemerror.h"

#include <cstring>

namespace orvell::platform {

SystemError systemError(int number)
{
    return {number, QString::fromLocal8Bit(std::strerror(number))};
}

QString errorSentence(const SystemError &error)
{
    return QStringLiteral("Error ") + QString::number(error.number) + QStringLiteral(": ") + error.text +
           u'.';
}

} // namespace orvell::platform
