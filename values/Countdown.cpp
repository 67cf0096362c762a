// SPDX-License-Identifier: MIT
#include "values/Countdown.h"

#include <cmath>

namespace {
const QString ZeroText = QStringLiteral(" 00:00:00 ");
}

long long SecondsAfterAnchor(TDateTime value) {
    return std::llround((value - AnchorDay) * 86400.0);
}

void TCountdown::Restart() {
    FRemaining = FSetTime;
}

void TCountdown::Skip(long long seconds) {
    const long long left = SecondsAfterAnchor(FRemaining);
    if (seconds <= 0 || left <= 0)
        return; // nothing passed, or already at zero: the blinking goes on as it was
    FRemaining = OnAnchorDay(left > seconds ? left - seconds : 0);
}

TickResult TCountdown::Tick() {
    TickResult result;
    if (FRemaining > AnchorDay) {
        result.Text = FormatDigits(FRemaining);
        // Counted in whole seconds and converted back each time, so no rounding error adds up
        // from tick to tick, however long the countdown.
        FRemaining = OnAnchorDay(SecondsAfterAnchor(FRemaining) - 1);
        FTimeUp = false;
        return result;
    }
    result.Text = ZeroText;
    result.Notify = !FTimeUp;
    FTimeUp = true;
    FBlinkPhase = !FBlinkPhase;
    result.Inverse = !FBlinkPhase;
    return result;
}
