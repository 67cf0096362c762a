// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>

// The program's picture, `size` pixels square, read now: the drawn size nearest above it,
// scaled down where no size is drawn at it (a desktop notification's image, a tray's icon).
QImage ProgramImage(int size);

// The program's picture as an icon. Nothing is read until a size is drawn: each size is read
// when the tray or the window manager asks for it, and not kept.
QIcon ProgramIcon();
