// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The program's picture, drawn for each size the tray and the window manager ask for.
QIcon ProgramIcon();
