// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Qt ends a program whose display cannot be opened with an abort and a message that blames the
// installation. While the application object is made, Qt's messages are held; a fatal one is
// replaced by one line that names the display and what to do, and the program ends with status 1.
// Otherwise the held messages go on as usual when the guard ends.
class DisplayFailureGuard {
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard &) = delete;
    DisplayFailureGuard &operator=(const DisplayFailureGuard &) = delete;
};

// The line for a display that could not be opened, named by the DISPLAY and WAYLAND_DISPLAY
// values; empty where the system has no display to name (Windows), and Qt's own message stands.
QString DisplayFailureLine(const QString &display, const QString &wayland);
