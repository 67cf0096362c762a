// SPDX-License-Identifier: MIT
#pragma once

#include "values/DateTimeText.h"

#include <QString>

// What one tick asks the window to show.
struct TickResult {
    QString Text;         // the digits text
    bool Inverse = false; // draw the digits in the inverse colour
    bool Notify = false;  // raise the time-up notification now
};

// The countdown rules: start time, time left, one-second steps, the time-up state and its blinking.
// It has no timer of its own; the window calls Tick once a second.
class TCountdown {
public:
    TDateTime FSetTime = 0;   // start time on the anchor day, in whole seconds
    TDateTime FRemaining = 0; // time still to run, on the anchor day
    bool FTimeUp = false;     // the time-up notification has already been asked for
    bool FBlinkPhase = true;  // phase of the blinking after time-up; never reset by Restart

    void Restart();
    TickResult Tick();
    // Lets `seconds` pass without ticks of their own (the computer slept through them): the next
    // Tick shows the time then left, and brings the time-up alert if zero was passed meanwhile.
    void Skip(long long seconds);
};

// Whole seconds from the anchor day's midnight to the value; zero or less means no time left.
long long SecondsAfterAnchor(TDateTime value);
