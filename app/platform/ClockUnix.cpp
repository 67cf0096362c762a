// SPDX-License-Identifier: MIT
// The clock a countdown counts on, on Linux and other Unix systems.
#include "app/Platform.h"

#include <QDeadlineTimer>

#include <ctime>

namespace Platform {

qint64 SinceBootNs() {
#ifdef CLOCK_BOOTTIME
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
#endif
    return QDeadlineTimer::current().deadlineNSecs(); // the monotonic clock
}

} // namespace Platform
