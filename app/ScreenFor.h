// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

class QScreen;

// The screen showing `point`, else the one nearest to it (a point in the dead area beside a
// smaller monitor, or off every screen); null only where there is no screen at all.
const QScreen *ScreenFor(QPoint point);
