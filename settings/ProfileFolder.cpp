// SPDX-License-Identifier: MIT
#include "settings/ProfileFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folders an install puts the program in, as the build was configured.
bool IsInstalledFolder(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const char *installed : {COUNTDOWN_INSTALL_BINDIR, COUNTDOWN_PACKAGE_BINDIR})
        if (canonical == QFileInfo(QString::fromUtf8(installed)).canonicalFilePath())
            return true;
    return false;
}

} // namespace

QString DefaultProfileFolder() {
    const QString beside = QCoreApplication::applicationDirPath();
    if (!IsInstalledFolder(beside) && QFileInfo(beside).isWritable())
        return beside;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(user);
    return user;
}
