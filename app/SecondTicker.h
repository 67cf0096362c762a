// SPDX-License-Identifier: MIT
#pragma once

#include "app/Platform.h"

#include <QBasicTimer>
#include <QObject>

#include <functional>

// A one-second timer that does not drift: the Nth tick after start() is due exactly N seconds
// after it, so neither timer slack nor a late tick adds up over hours. Seconds are counted on a
// clock that goes on while the computer sleeps: the first tick after a resume brings every second
// slept through at once. It wakes the program once per tick and not at all while stopped.
class SecondTicker : public QObject {
    Q_OBJECT
public:
    // `clock` gives nanoseconds on a steady clock; by default one that counts sleep.
    explicit SecondTicker(QObject *parent = nullptr,
                          std::function<qint64()> clock = Platform::SinceBootNs);

    // Begins a fresh one-second period; does nothing while already running.
    void start();
    void stop();
    bool isActive() const { return m_running; }

    // What each tick's timer does: emits the seconds due by now, if any (tests call it at once).
    void checkNow();
    // What each tick does first, called straight rather than through a signal: a hidden window's
    // tick touches as little as it can. `timeout` follows it for anyone else listening.
    void onTick(std::function<void(qint64 seconds)> handler) { m_onTick = std::move(handler); }
    // Counts on `clock` from the next start() (a test's clock, which it moves by hand).
    void useClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // How long the timer waits between two checks now, in ms (1000 while on the second).
    int waitMs() const { return m_waitMs; }

signals:
    // `seconds` is 1, or more when seconds went by without a tick (a suspend).
    void timeout(qint64 seconds);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Sets the timer for the next second's instant, `elapsedNs` after start().
    void rearm(qint64 elapsedNs);
    void armTimer(int waitMs);

    std::function<qint64()> m_clock;
    std::function<void(qint64)> m_onTick;
    // Every second; once for less after a suspend. Its event comes here straight, with no timer
    // object and no signal between: the hidden window's tick touches as little as it can.
    QBasicTimer m_timer;
    int m_waitMs = 0;
    qint64 m_startNs = 0;    // the clock at start()
    qint64 m_ticksFired = 0; // seconds ticked since start()
    qint64 m_starts = 0;     // start() calls: a handler that restarted the ticker is seen
    bool m_rearmed = false;  // the timer waits less than a second, to come back on the second
    bool m_running = false;
};
