// SPDX-License-Identifier: MIT
#include "program/Console.h"

void TellUser(FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString UserFolderAsWritten() {
    return QStringLiteral("~/.config/countdown-timer/");
}
