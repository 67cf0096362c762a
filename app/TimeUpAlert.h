// SPDX-License-Identifier: MIT
#pragma once

#include "app/DesktopNotification.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TrayBalloon;
class TrayIcon;

// Whether the time-up goes to the desktop's notification service: when one runs, or when the bus
// would start one and there is no tray icon shown in a tray for the program's own balloon.
bool NotifyThroughTheService(bool serviceRunning, bool serviceStartable, bool trayIconShown,
                             bool trayAvailable);

// How the time-up reaches the user, and what takes over when that way fails: the tray icon's own
// notice where the system shows one (Windows), else the desktop's notification service where one
// runs (or the bus would start one and there is no tray), else the program's own balloon at the
// tray icon; with neither a tray nor a service, nothing goes out and only the digits blink. A
// notification refused or not answered in time comes up as the balloon, and if its answer comes
// after all, the notice is taken back. A notification stays until the user deals with it: its
// actions restart the countdown or show the timer; the balloon stays for its seconds. Each alert
// replaces the one still on screen. Everything the chosen way needs is readied ahead, so that at
// time-up only the call goes out.
class TimeUpAlert : public QObject {
    Q_OBJECT
public:
    // How an alert went out.
    enum class Route { None, Notification, Balloon, TrayNotice };

    // The service is asked about once `tray` shows its icon (after the window's first show);
    // `trayAvailable` says whether the desktop has a tray now, the same answer the window has.
    TimeUpAlert(TrayIcon *tray, std::function<bool()> trayAvailable, QObject *parent = nullptr);
    ~TimeUpAlert() override;

    // What the next alert says, readied now; its text may begin and end with carriage returns,
    // which no way shows.
    void prepare(const Notice &notice);
    // The alert is due within seconds: the balloon, where it is the way, is built now rather than
    // at start, for its window and the fonts of its text take megabytes.
    void getReady();
    // Sends the alert prepared, the way the desktop offers now.
    Route raiseAlert();
    // The countdown started again: a notification still on screen goes.
    void withdraw();
    // The program ends: so does its notification.
    void withdrawAtTheEnd();
    DesktopNotification &notification() { return m_notification; }
    // The desktop's tray as the alert sees it: the window's own answer.
    bool trayAvailable() const { return m_trayAvailable(); }

signals:
    // An alert was raised, its text as prepared, whichever way it went out (Route::None included).
    void alertRaised(const QString &title, const QString &text);
    // The desktop's notification failed: the program's own balloon came up instead.
    void fellBackToBalloon();
    // The user chose the notification's Restart, or clicked the notification.
    void restartChosen();
    void showChosen();

private:
    void start();
    bool useNotification() const;
    std::function<bool()> m_trayAvailable;
    void prepareBalloon();
    void popupBalloon();

    TrayIcon *m_tray;
    DesktopNotification m_notification;
    std::unique_ptr<TrayBalloon> m_balloon;
    Notice m_notice;     // what the next alert says, once known
    bool m_soon = false; // getReady was called
};
