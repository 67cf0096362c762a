// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>

// Windows places and stacks windows as the program asks and keeps a tool window (Qt::Tool) off
// the taskbar by its style alone, so most of the work elsewhere has nothing to do here.
namespace Platform {

void KeepOffTaskbarAtEveryShow(QWidget *) {}

bool MouseButtonHeld() {
    // The buttons as the system knows them now, not as the program's queued events say.
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        if (GetAsyncKeyState(button) & 0x8000)
            return true;
    return false;
}

// Windows runs its move in a loop of its own, which a release ends however soon it comes.
bool DragStartsAtPress() {
    return true;
}

// Windows moves the window from where the cursor is when its move begins.
bool StartSystemMove(QWidget *window, QPoint grabbed, QPoint pointer) {
    window->move(pointer - grabbed);
    return window->windowHandle() && window->windowHandle()->startSystemMove();
}

QPoint ClientOriginNow(const QWidget *window) {
    return window->geometry().topLeft(); // Windows answers a move at once: Qt's idea is right
}

bool StandOnLogicalPixel(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen || !window->windowHandle())
        return true;
    // Qt keeps a screen's origin in device pixels and scales the distance from it.
    const QPoint origin = screen->geometry().topLeft();
    const QPoint wanted =
        origin + ((window->pos() - origin).toPointF() * screen->devicePixelRatio()).toPoint();
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT frame;
    if (GetWindowRect(handle, &frame) && QPoint(frame.left, frame.top) != wanted)
        SetWindowPos(handle, nullptr, wanted.x(), wanted.y(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true; // Windows moves it at once
}

void AcceptFocusFromNowOn(QWidget *window) {
    const Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowDoesNotAcceptFocus;
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

// The frame as the desktop draws it, in Qt's pixels: Qt's own idea of a dialog's frame can leave
// its border out (a dialog put at the left edge opened 4 px past it under Wine). The desktop
// window manager's bounds leave out the invisible resize border; without it, the window's rect.
QRect FrameNow(const QWidget *window) {
    const QWindow *handle = window->windowHandle();
    const QScreen *screen = window->screen();
    if (!handle || !screen)
        return window->frameGeometry();
    const auto hwnd = reinterpret_cast<HWND>(handle->winId());
    RECT frame;
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) &&
        !GetWindowRect(hwnd, &frame))
        return window->frameGeometry();
    // Qt keeps a screen's origin in device pixels and scales the distance from it.
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint topLeft =
        origin + ((QPoint(frame.left, frame.top) - origin).toPointF() / ratio).toPoint();
    const QSize size =
        (QSizeF(frame.right - frame.left, frame.bottom - frame.top) / ratio).toSize();
    return {topLeft, size};
}

QString FaceDrawnFor(const QString &family) {
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    family.left(LF_FACESIZE - 1).toWCharArray(wanted.lfFaceName);
    const HFONT font = CreateFontIndirectW(&wanted);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = L"";
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return length > 1 ? QString::fromWCharArray(face) : family;
}

bool SeesReleaseAfterSystemMove() {
    return true;
}

bool TrayShowsNotices() {
    return true;
}

void OnDestroyedFromOutside(QWidget *, std::function<void()>) {}

} // namespace Platform
