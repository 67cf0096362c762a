// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

QImage ProgramPicture(int size) {
    // Read as PNG and nothing else: guessing the format would load every image plugin.
    QImageReader reader(
        QStringLiteral(":/icons/hicolor/%1x%1/apps/org.tarnovel.CountdownTimer.png").arg(size),
        "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(ProgramPicture(size)));
    return icon;
}
