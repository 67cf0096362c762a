// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include <QPixmap>

QIcon ProgramIcon() {
    QIcon icon;
    // Read as PNG by name, so that no image format plugin is probed or loaded for them.
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap(
            QStringLiteral(":/icons/hicolor/%1x%1/apps/org.tarnovel.CountdownTimer.png").arg(size),
            "PNG"));
    return icon;
}
