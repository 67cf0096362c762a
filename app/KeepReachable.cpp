// SPDX-License-Identifier: MIT
#include "app/KeepReachable.h"

#include <QEvent>
#include <QWidget>

// Hide and show events of the window set a flag, and the timer runs only while that flag is set
// and no outside tick looks. Timer and outside callers alike end in checkNow, which calls the show
// callback.
KeepReachable::KeepReachable(QWidget *window, std::function<bool()> trayAvailable,
                             std::function<void()> show, int interval)
    : QObject(window), m_window(window), m_trayAvailable(std::move(trayAvailable)),
      m_show(std::move(show)) {
    m_check.setInterval(interval);
    connect(&m_check, &QTimer::timeout, this, &KeepReachable::checkNow);
    window->installEventFilter(this);
}

bool KeepReachable::checkNow() {
    // A visible window ends the check before the tray is asked for.
    if (m_window->isVisible() || m_trayAvailable())
        return false;
    m_check.stop();
    m_show();
    return true;
}

void KeepReachable::setTickLooks(bool looks) {
    m_tickLooks = looks;
    updateTimer();
}

void KeepReachable::updateTimer() {
    if (m_hidden && !m_tickLooks) {
        // Starting a running QTimer begins its interval again, so repeated calls would put off the
        // look.
        if (!m_check.isActive())
            m_check.start();
    } else {
        m_check.stop();
    }
}

bool KeepReachable::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window) {
        // Spontaneous hides come from the window system, not from hide().
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            m_hidden = true;
            updateTimer();
        } else if (event->type() == QEvent::Show) {
            m_hidden = false;
            updateTimer();
        }
    }
    // False lets the window still handle the event itself.
    return false;
}
