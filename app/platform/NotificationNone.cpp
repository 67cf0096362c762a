// SPDX-License-Identifier: MIT
// Where Qt has no D-Bus (Windows), there is no notification service: the tray's own notice or the
// balloon tells of the time-up, and nothing is ever sent.
#include "app/DesktopNotification.h"

struct DesktopNotification::PreparedCall {};

DesktopNotification::DesktopNotification(QObject *parent) : QObject(parent) {}

DesktopNotification::~DesktopNotification() = default;

void DesktopNotification::watchService() {
    markKnown(); // never connected: no service runs
}

void DesktopNotification::buildCall() {}

void DesktopNotification::callService() {}

void DesktopNotification::closeOnScreen(quint32, int) {}
