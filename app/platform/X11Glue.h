// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// What only an X server answers about the program's windows (X11Glue.cpp, built where xcb is;
// X11GlueNone.cpp elsewhere). Each does nothing, or answers nothing, for a window that is not
// on an X server (offscreen, Wayland, macOS): the caller then takes Qt's answer.
namespace X11Glue {

// Adds the skip-taskbar state (EWMH), before the window is mapped and again once it is.
void KeepOffTaskbar(QWidget *window);
// Whether a mouse button is held, as the server knows it now.
std::optional<bool> MouseButtonHeld();
// Asks the window manager to move `window` with the pointer, the window first catching up with
// the pointer where the server has it; false when the window manager does not move windows.
std::optional<bool> StartSystemMove(QWidget *window, QPoint grabbed);
// Where the window's client area stands, as the server says now, in Qt's pixels.
std::optional<QPoint> ClientOrigin(const QWidget *window);
// Puts the window on the device pixel its logical position comes back to at a fractional scale;
// true when it stands there already (or is on no X server), false when it was asked to go there.
bool StandOnLogicalPixel(QWidget *window);
// Weston's window manager takes a utility window for an unmanaged one: declared normal there.
void DeclareNormalForWeston(QWidget *window);
// The window manager's frame (the window's ancestor just below the root), in Qt's pixels.
std::optional<QRect> Frame(const QWidget *window);
// Whether an X11 tray (XEmbed's _NET_SYSTEM_TRAY manager) is there; false off X11.
bool XEmbedTrayPresent();
// Calls `handler` when another client destroys the window's X window (xdotool windowclose).
void OnDestroyedFromOutside(QWidget *window, std::function<void()> handler);

} // namespace X11Glue
