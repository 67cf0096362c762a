// SPDX-License-Identifier: MIT
#include "app/SecondTicker.h"

#include <algorithm>

namespace {
constexpr qint64 NsPerTick = 1'000'000'000;
constexpr qint64 NsPerMs = 1'000'000;
} // namespace

SecondTicker::SecondTicker(QObject *parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SecondTicker::fire);
}

void SecondTicker::start() {
    if (m_running)
        return;
    m_running = true;
    m_ticksFired = 0;
    m_clock.start();
    scheduleNext();
}

void SecondTicker::stop() {
    m_running = false;
    m_timer.stop();
}

void SecondTicker::scheduleNext() {
    const qint64 dueNs = (m_ticksFired + 1) * NsPerTick;
    const qint64 waitNs = dueNs - m_clock.nsecsElapsed();
    // Rounded up so that a tick never comes before its second is over; a late one fires at once.
    m_timer.start(static_cast<int>(std::max<qint64>(0, (waitNs + NsPerMs - 1) / NsPerMs)));
}

void SecondTicker::fire() {
    if (!m_running)
        return;
    ++m_ticksFired;
    emit timeout();
    // A handler that restarted the ticker has already armed its next deadline.
    if (m_running && !m_timer.isActive())
        scheduleNext();
}
