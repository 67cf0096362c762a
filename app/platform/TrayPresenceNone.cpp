// SPDX-License-Identifier: MIT
// Where Qt has no D-Bus (Windows), Qt's answer costs no more than a look at the taskbar.
#include "app/TrayPresence.h"

#include <QSystemTrayIcon>

TrayPresence::TrayPresence(QObject *parent) : QObject(parent) {}

void TrayPresence::start() {
    m_known = true;
}

bool TrayPresence::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayPresence::onHostsChanged() {}

void TrayPresence::askHost() {}

void TrayPresence::setHost(bool) {}
