// SPDX-License-Identifier: MIT
#include "settings/UserConfigFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

// As the XDG base-directory rules say: XDG_CONFIG_HOME when it is an absolute path (a relative
// one is ignored), else .config in the home folder, which is HOME when that is an absolute path,
// else the user's entry in the password database.
QString UserConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base)) {
        QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            const passwd *entry = getpwuid(getuid());
            home = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
        }
        if (!QDir::isAbsolutePath(home))
            return {};
        base = home + QStringLiteral("/.config");
    }
    return QDir::cleanPath(base + QLatin1Char('/') + QCoreApplication::applicationName());
}
