// SPDX-License-Identifier: MIT
#pragma once

#include "app/DesktopNotification.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;
class TrayBalloon;

// Where the tray menu opens: at the icon the tray reports, below it on a panel in the upper half
// of the screen and above it in the lower half; at the pointer when the tray reports no place.
QPoint TrayMenuPosition(const QRect &icon, const QPoint &pointer, const QRect &screen);

// The tray icon as the main window uses it: a fixed picture, the time left as its tooltip, the
// context menu on a left or a right press, and one alert at a time. The icon itself is put in
// the tray by show(), which the window calls once it is on screen, so that the tray's set-up
// (a D-Bus probe among it) does not delay the first show.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // How the last alert went out.
    enum class AlertRoute { None, Notification, Balloon, TrayNotice };

    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon in the tray; a tray that appears later is used then.
    void show();
    void setHint(const QString &hint);
    const QString &hint() const { return m_hint; }
    // Readies the alert for this text, so that at time-up only the call goes out.
    void prepareAlert(const QString &title, const QString &text, int seconds);
    // The alert is due within seconds: the balloon, where there is no notification service, is
    // built now rather than at start, for its window and the fonts of its text take megabytes.
    void readyAlert();
    // Tells the user through the system's own notice from the tray icon where there is one
    // (Windows), else through the desktop's notification service where one runs, else by a
    // balloon at the tray icon; either replaces the alert still on screen. The text may begin and
    // end with carriage returns, which neither shows.
    AlertRoute raiseAlert(const QString &title, const QString &text, int seconds);
    DesktopNotification &notification() { return m_notification; }

signals:
    // An alert was raised, its text as given, whichever way it went out (none, where the desktop
    // has neither a tray nor a notification service: the digits blink).
    void alertRaised(const QString &title, const QString &text);
    // The desktop's notification failed (refused, or no answer in time): the program's own
    // balloon came up instead.
    void noticeFellBack();

private:
    bool useNotification() const;
    // Builds the balloon for desktops without a notification service ahead of its alert.
    void prepareOwnBalloon(const QString &title, const QString &text);
    void popupOwnBalloon(const QString &title, const QString &text, int seconds);

    QIcon m_picture;
    QMenu *m_menu;
    QString m_hint; // the tooltip, kept until the icon exists
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<TrayBalloon> m_balloon;
    DesktopNotification m_notification;
    QString m_alertTitle, m_alertText; // what the next alert says, once known
    int m_alertSeconds = 10;
    struct {
        QString Title, Text;
        int Seconds = 10;
    } m_sent; // the last alert sent as a notification, for the balloon should it fail
    bool m_alertSoon = false; // readyAlert was called
};
