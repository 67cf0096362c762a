// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainUt.h"

#include <QSignalSpy>

// Shows the main window for the first time and waits until its digits are drawn and what comes
// right after (the language file and its texts, the menu) is done. False if it never came.
[[nodiscard]] inline bool ShowUntilDrawn(TMainFm &window) {
    QSignalSpy drawn(&window, &TMainFm::firstShown);
    window.show();
    return drawn.wait();
}
