// SPDX-License-Identifier: MIT
#include "app/SecondTicker.h"

#include <QTimerEvent>

#include <algorithm>

namespace {
constexpr qint64 NsPerTick = 1'000'000'000;
constexpr qint64 NsPerMs = 1'000'000;
// Later than this after its second, a tick shows the timer out of phase with the count's clock
// (after a suspend, or a wake-up the machine held up): a tick on time comes 1-2 ms after it.
constexpr qint64 OutOfPhaseNs = 5 * NsPerMs;
} // namespace

SecondTicker::SecondTicker(QObject *parent, std::function<qint64()> clock)
    : QObject(parent), m_clock(std::move(clock)) {}

void SecondTicker::armTimer(int waitMs) {
    m_waitMs = waitMs;
    m_timer.start(waitMs, Qt::PreciseTimer, this);
}

void SecondTicker::timerEvent(QTimerEvent *event) {
    if (event->timerId() == m_timer.timerId())
        checkNow();
    else
        QObject::timerEvent(event);
}

void SecondTicker::start() {
    if (m_running)
        return;
    m_running = true;
    ++m_starts;
    m_ticksFired = 0;
    m_startNs = m_clock();
    armTimer(NsPerTick / NsPerMs);
}

void SecondTicker::stop() {
    m_running = false;
    m_timer.stop();
}

// The timer repeats every second on the monotonic clock, which keeps its phase (Qt adds the
// interval to the deadline, not to the moment it fired) and stands still during a suspend: at
// worst the first tick after a resume comes a second after it, and the timer is then set again
// for the next second of the count's clock. Set again only then, a tick costs no timer of its own.
void SecondTicker::rearm(qint64 elapsedNs) {
    const qint64 waitNs = (m_ticksFired + 1) * NsPerTick - elapsedNs;
    // Rounded up so that a tick never comes before its second is over.
    armTimer(static_cast<int>(
        std::clamp<qint64>((waitNs + NsPerMs - 1) / NsPerMs, 1, NsPerTick / NsPerMs)));
    m_rearmed = true;
}

void SecondTicker::checkNow() {
    if (!m_running)
        return;
    const qint64 starts = m_starts;
    const qint64 elapsed = m_clock() - m_startNs;
    const qint64 due = elapsed / NsPerTick;
    const qint64 seconds = due - m_ticksFired;
    if (seconds > 0) {
        m_ticksFired = due;
        if (m_onTick)
            m_onTick(seconds);
        emit timeout(seconds);
    }
    // A handler that stopped or restarted the ticker has set its timer itself.
    if (!m_running || m_starts != starts)
        return;
    const qint64 sinceDue = elapsed - m_ticksFired * NsPerTick;
    if (seconds == 0 || sinceDue > OutOfPhaseNs)
        rearm(elapsed); // early (tests call at will), or after a suspend: the next second's instant
    else if (m_rearmed) {
        m_rearmed = false; // on the second again: every second from here
        armTimer(NsPerTick / NsPerMs);
    }
}
