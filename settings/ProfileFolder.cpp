// SPDX-License-Identifier: MIT
#include "settings/ProfileFolder.h"

#include "settings/UserConfigFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The folders an install puts the program in, as the build was configured.
bool IsInstalledFolder(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const char *installed : {COUNTDOWN_INSTALL_BINDIR, COUNTDOWN_PACKAGE_BINDIR})
        if (canonical == QFileInfo(QString::fromUtf8(installed)).canonicalFilePath())
            return true;
    return false;
}

// Whether a file can be made in `folder`, found by making one. Asking the file system is not
// enough: Windows answers from the read-only attribute, not from who may write (Program Files).
bool CanWriteIn(const QString &folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.countdown-timer-XXXXXX"));
    return probe.open();
}

} // namespace

QString DefaultProfileFolder() {
    const QString beside = QCoreApplication::applicationDirPath();
    if (!IsInstalledFolder(beside) && CanWriteIn(beside))
        return beside;
    const QString user = UserConfigFolder();
    if (!user.isEmpty())
        QDir().mkpath(user);
    return user;
}
