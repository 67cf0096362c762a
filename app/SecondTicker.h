// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A one-second timer that does not drift: the Nth tick after start() is due exactly N seconds
// after it on a monotonic clock, so neither timer slack nor a late tick adds up over hours.
// It wakes the program once per tick and not at all while stopped.
class SecondTicker : public QObject {
    Q_OBJECT
public:
    explicit SecondTicker(QObject *parent = nullptr);

    // Begins a fresh one-second period; does nothing while already running.
    void start();
    void stop();
    bool isActive() const { return m_running; }

signals:
    void timeout();

private:
    void scheduleNext();
    void fire();

    QTimer m_timer;          // single-shot, re-armed for each tick's deadline
    QElapsedTimer m_clock;   // monotonic time since start()
    qint64 m_ticksFired = 0; // ticks since start()
    bool m_running = false;
};
