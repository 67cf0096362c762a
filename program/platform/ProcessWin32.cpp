// SPDX-License-Identifier: MIT
// What the program sets up in its process on Windows: little, since Windows places windows as
// asked, has no SIGPIPE and no session bus, and tells a program of the session's end through its
// windows (which Qt turns into commitDataRequest).
#include "program/Process.h"

#include <QDir>
#include <QString>

#include <windows.h>

namespace Process {

void PreferPlaceableWindows() {}

QString PrivateRuntimeFolder() {
    return QDir::tempPath(); // in the user's own profile, closed to other users
}

void SurviveALostConnection() {}

void AvoidRoundTripsPerPaint() {}

void AvoidAHungSessionBus() {}

void ReturnFreedMemory() {
    HeapCompact(GetProcessHeap(), 0);
}

void OnTerminationRequest(QObject *, std::function<void()>) {}

void OnTerminationWhileStuck(std::function<void()>) {}

BusWaitBound::BusWaitBound(int) {}

BusWaitBound::~BusWaitBound() = default;

} // namespace Process
