// SPDX-License-Identifier: MIT
#include "program/Console.h"
#include "program/DisplayFailure.h"

// Converts the text to the locale's encoding; the flush pushes it out at once, even where the
// stream is buffered.
void TellUser(FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The tilde stays unexpanded: this is text to read, not a path to open.
QString UserFolderAsWritten() {
    return QStringLiteral("~/.config/countdown-timer/");
}

// An X display is named before a Wayland one: with ":0" and "wayland-0" both given, the line
// mentions only ":0".
QString DisplayFailureLine(const QString &display, const QString &wayland) {
    if (!display.isEmpty())
        return QStringLiteral("cannot open the display \"%1\" (DISPLAY): start the timer from a "
                              "desktop session, or set DISPLAY to a running X server")
            .arg(display);
    if (!wayland.isEmpty())
        return QStringLiteral("cannot open the Wayland display \"%1\" (WAYLAND_DISPLAY): start "
                              "the timer from a desktop session")
            .arg(wayland);
    return QStringLiteral("no display to show the timer on (neither DISPLAY nor WAYLAND_DISPLAY "
                          "is set): start it from a desktop session");
}
