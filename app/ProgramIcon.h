// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>

// The program's picture, drawn for each size the tray and the window manager ask for.
QIcon ProgramIcon();
// The picture at one of its sizes (16, 22, 24, 32, 48, 64), decoded when asked for.
QImage ProgramPicture(int size);
