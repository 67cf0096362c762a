// SPDX-License-Identifier: MIT
#pragma once

// Tells screen readers what the program's own kinds of window are, which Qt cannot guess from
// a plain widget: the main window is a window (not a "filler"), the time-up balloon a
// notification. Safe to call more than once.
void DescribeWindowsToScreenReaders();
