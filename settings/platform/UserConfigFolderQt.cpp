// SPDX-License-Identifier: MIT
#include "settings/UserConfigFolder.h"

#include <QStandardPaths>

// Windows and macOS name the folder themselves (%LOCALAPPDATA%, ~/Library/Preferences).
QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}
