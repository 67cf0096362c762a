// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The program's folder in the user's configuration (not made here), or empty when the user has
// none, so that nothing is written where it was never meant to go.
QString UserConfigFolder();
