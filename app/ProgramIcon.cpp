// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(
            QStringLiteral(":/icons/hicolor/%1x%1/apps/org.tarnovel.CountdownTimer.png").arg(size),
            QSize(size, size));
    return icon;
}
