// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// The few things the desktops do differently, answered in one place.
namespace Platform {

// Keeps `window` out of the taskbar from now on. Qt's Tool flag does it on Windows and macOS;
// X11 window managers forget the state whenever a window is hidden, so on X11 it is set again
// at every show: on the window before it is mapped, and once more when it is on screen.
void KeepOffTaskbarAtEveryShow(QWidget *window);

// Whether a mouse button is held down now, as the window system knows it: a window manager that
// moves a window for the program may keep the button's release to itself.
bool MouseButtonHeld();

// Whether a drag is handed to the window manager as the button goes down, or only once the
// pointer has gone a little way. An X11 window manager takes the pointer for its move some time
// after the program asks: the release of a tap (press and release at once) comes before, and the
// window would follow the pointer until the next click. A compositor (XWayland) or Windows sees
// the release itself.
bool DragStartsAtPress();

// Hands a drag of `window` to the window manager, which then moves it with the pointer, the point
// `grabbed` (in the window) staying under it; the window first catches up with the pointer, last
// seen at `pointer`. False when no window manager takes it: the program then moves the window.
bool StartSystemMove(QWidget *window, QPoint grabbed, QPoint pointer);

// Whether MouseButtonHeld can tell the end of a move the window manager runs. Through XWayland it
// cannot: the compositor keeps the release to itself, and the X server thinks the button held
// until the pointer next enters one of its windows.
bool SeesReleaseAfterSystemMove();

// Where the window's client area stands now, as the window system says, not as Qt last heard:
// a compositor that holds the window in a move refuses the program's own moves without a word.
QPoint ClientOriginNow(const QWidget *window);

// At a fractional scale (150 %) only some device pixels have a pixel of Qt's own, and a window
// the window manager left on another one would come back a device pixel off at the next start:
// it is put on the one its position will bring it back to. True when it stands there now; false
// when it was asked to go there, which a compositor still holding the window may refuse.
bool StandOnLogicalPixel(QWidget *window);

// A window that was shown taking no keyboard (Qt::WindowDoesNotAcceptFocus) may take it from now
// on, when the user gives it, without being shown again.
void AcceptFocusFromNowOn(QWidget *window);

// The window manager's frame around the window now, as the window system says: a window manager
// that publishes no frame size (i3) leaves Qt with a guess, sometimes its frame's size while it
// was being made (10x10).
QRect FrameNow(const QWidget *window);

// The face the system draws for `family`: on Windows a name that only stands for another (the
// dialog font "MS Shell Dlg 2", which Windows maps to Tahoma or Microsoft Sans Serif, and which
// Qt's font list lacks) is given as that face; elsewhere `family` itself.
QString FaceDrawnFor(const QString &family);

// Nanoseconds on a steady clock that goes on while the computer sleeps, so a countdown measures
// real time across a suspend (CLOCK_BOOTTIME on Linux, the tick count on Windows).
qint64 SinceBootNs();

// Whether the tray icon shows the time-up notice itself, as the system's own notification
// (Windows). Elsewhere the program asks the desktop's notification service, or draws a balloon of
// its own, which it can prepare ahead so that the notice is on time.
bool TrayShowsNotices();

// When another program destroys the window (xdotool windowclose on X11), `handler` runs on the GUI
// thread. Nothing where no other program can (Windows, Wayland).
void OnDestroyedFromOutside(QWidget *window, std::function<void()> handler);

} // namespace Platform
