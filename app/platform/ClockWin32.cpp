// SPDX-License-Identifier: MIT
// The clock a countdown counts on, on Windows.
#include "app/Platform.h"

#include <windows.h>

namespace Platform {

qint64 SinceBootNs() {
    // Milliseconds since the system started, sleep included; a second's tick needs no finer.
    return qint64(GetTickCount64()) * 1'000'000;
}

} // namespace Platform
