// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// Answers --help and --version, and refuses options it does not know and plain arguments, before
// anything else starts: no display, no window, no file. Returns the exit code when the program is
// to end at once, nothing when it is to run.
std::optional<int> AnswerCommandLine(int argc, char *argv[]);
