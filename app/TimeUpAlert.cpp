// SPDX-License-Identifier: MIT
#include "app/TimeUpAlert.h"

#include "app/Platform.h"
#include "app/TrayBalloon.h"
#include "app/TrayIcon.h"

TimeUpAlert::TimeUpAlert(TrayIcon *tray, QObject *parent) : QObject(parent), m_tray(tray) {
    connect(tray, &TrayIcon::iconShown, this, &TimeUpAlert::start);
    connect(&m_notification, &DesktopNotification::failed, this, [this] {
        popupBalloon(m_sent.Title, m_sent.Text, m_sent.Seconds);
        emit fellBackToBalloon();
    });
    // Whether a service runs is learnt long before any time-up; a balloon due soon waits for it.
    connect(&m_notification, &DesktopNotification::serviceKnown, this, [this] {
        if (m_soon)
            getReady();
    });
    if (tray->isShown())
        start();
}

TimeUpAlert::~TimeUpAlert() = default;

void TimeUpAlert::start() {
    m_notification.start();
    if (!m_title.isNull())
        m_notification.prepare(m_title, m_text, m_seconds);
}

void TimeUpAlert::prepare(const QString &title, const QString &text, int seconds) {
    m_title = title;
    m_text = text;
    m_seconds = seconds;
    if (m_tray->isShown())
        m_notification.prepare(title, text, seconds);
    if (m_balloon)
        m_balloon->prepare(title, text);
}

// A service that the bus would start is used too when there is no tray for a balloon.
bool TimeUpAlert::useNotification() const {
    return m_notification.running() ||
           (m_notification.activatable() && !(m_tray->isShown() && m_tray->trayAvailable()));
}

TimeUpAlert::Route TimeUpAlert::raiseAlert(const QString &title, const QString &text, int seconds) {
    Route route = Route::None;
    if (m_tray->isShown() && Platform::TrayShowsNotices()) {
        m_tray->showNotice(title, text, seconds);
        route = Route::TrayNotice;
    } else if (useNotification() && m_notification.send(title, text, seconds)) {
        m_sent = {title, text, seconds};
        route = Route::Notification;
    } else if (m_tray->isShown()) {
        popupBalloon(title, text, seconds);
        route = Route::Balloon;
    }
    emit alertRaised(title, text);
    return route;
}

void TimeUpAlert::getReady() {
    m_soon = true;
    if (m_balloon || !m_tray->isShown() || Platform::TrayShowsNotices() ||
        !m_notification.known() || useNotification())
        return;
    prepareBalloon(m_title, m_text);
    m_balloon->place(m_tray->iconGeometry());
}

void TimeUpAlert::popupBalloon(const QString &title, const QString &text, int seconds) {
    prepareBalloon(title, text);
    m_balloon->popup(seconds * 1000);
    // Where the icon is now (none without a tray: a corner of the screen): asking the tray waits
    // for the X server, so it comes after.
    m_balloon->place(m_tray->iconGeometry());
}

void TimeUpAlert::prepareBalloon(const QString &title, const QString &text) {
    if (!m_balloon)
        m_balloon = std::make_unique<TrayBalloon>();
    m_balloon->prepare(title, text);
}
