// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QWidget>

#include <windows.h>

// Windows places and stacks windows as the program asks and keeps a tool window (Qt::Tool) off
// the taskbar by its style alone, so most of the work elsewhere has nothing to do here.
namespace Platform {

void PreferPlaceableWindows() {}

void AvoidRoundTripsPerPaint() {}

void KeepOffTaskbarAtEveryShow(QWidget *) {}

bool MouseButtonHeld() {
    // The buttons as the system knows them now, not as the program's queued events say.
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        if (GetAsyncKeyState(button) & 0x8000)
            return true;
    return false;
}

QPoint ClientOriginNow(const QWidget *window) {
    return window->geometry().topLeft(); // Windows answers a move at once: Qt's idea is right
}

void StandOnLogicalPixel(QWidget *) {}

QRect FrameNow(const QWidget *window) {
    return window->frameGeometry(); // Windows tells Qt its frame as it draws it
}

bool SeesReleaseAfterSystemMove() {
    return true;
}

void ReturnFreedMemory() {
    HeapCompact(GetProcessHeap(), 0);
}

bool TrayShowsNotices() {
    return true;
}

void OnTerminationRequest(std::function<void()>) {}

} // namespace Platform
