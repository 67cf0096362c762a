// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Shows a hidden window again when the tray that could bring it back goes away. Desktops say
// nothing when their tray leaves, so the tray is looked for at every tick of the countdown
// (checkNow) while the window is hidden, and every `interval` besides, for a paused countdown;
// never while it is shown.
class KeepReachable : public QObject {
public:
    // `show` brings the window back (without touching the countdown: the user asked for nothing).
    KeepReachable(QWidget *window, std::function<bool()> trayAvailable, std::function<void()> show,
                  int interval = 30000);

    // Shows the window if it is hidden and there is no tray; true when it did.
    bool checkNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_trayAvailable;
    std::function<void()> m_show;
    QTimer m_check; // runs only while the window is hidden
};
