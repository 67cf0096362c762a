// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Shows a hidden window again when the tray that could bring it back goes away. An X11 tray says
// nothing when it leaves, so the tray is looked for at every tick of the countdown (checkNow)
// while the window is hidden, and every `interval` besides only while no tick looks (a paused
// countdown): a hidden, counting program wakes once a second and no more. The look must be
// cheap (TrayPresence); a StatusNotifier panel's leaving is told, and checkNow runs at once.
class KeepReachable : public QObject {
public:
    // `show` brings the window back (without touching the countdown: the user asked for nothing).
    KeepReachable(QWidget *window, std::function<bool()> trayAvailable, std::function<void()> show,
                  int interval = 30000);

    // Shows the window if it is hidden and there is no tray; true when it did.
    bool checkNow();
    // Whether the countdown's tick calls checkNow every second from now on (it runs).
    void setTickLooks(bool looks);
    // Whether the timer of its own is running (the window hidden and no tick looking).
    bool ownTimerRuns() const { return m_check.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTimer();

    QWidget *m_window;
    std::function<bool()> m_trayAvailable;
    std::function<void()> m_show;
    QTimer m_check;
    bool m_hidden = false; // hidden by the program, not just covered or minimised
    bool m_tickLooks = false;
};
