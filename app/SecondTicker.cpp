// SPDX-License-Identifier: MIT
#include "app/SecondTicker.h"

#include <algorithm>

namespace {
constexpr qint64 NsPerTick = 1'000'000'000;
constexpr qint64 NsPerMs = 1'000'000;
} // namespace

SecondTicker::SecondTicker(QObject *parent, std::function<qint64()> clock)
    : QObject(parent), m_clock(std::move(clock)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SecondTicker::checkNow);
}

void SecondTicker::start() {
    if (m_running)
        return;
    m_running = true;
    m_ticksFired = 0;
    m_startNs = m_clock();
    scheduleNext();
}

void SecondTicker::stop() {
    m_running = false;
    m_timer.stop();
}

// The timer waits on the monotonic clock, which stands still during a suspend: at worst the
// first tick after a resume comes a second after it.
void SecondTicker::scheduleNext() {
    const qint64 dueNs = (m_ticksFired + 1) * NsPerTick;
    const qint64 waitNs = dueNs - (m_clock() - m_startNs);
    // Rounded up so that a tick never comes before its second is over; a late one fires at once.
    m_timer.start(static_cast<int>(
        std::clamp<qint64>((waitNs + NsPerMs - 1) / NsPerMs, 0, NsPerTick / NsPerMs)));
}

void SecondTicker::checkNow() {
    if (!m_running)
        return;
    const qint64 due = (m_clock() - m_startNs) / NsPerTick;
    const qint64 seconds = due - m_ticksFired;
    if (seconds > 0) {
        m_ticksFired = due;
        emit timeout(seconds);
    }
    // A handler that restarted the ticker has already armed its next deadline.
    if (m_running && !m_timer.isActive())
        scheduleNext();
}
