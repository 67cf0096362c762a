// SPDX-License-Identifier: MIT
#include "app/TimeUpAlert.h"

#include "app/Platform.h"
#include "app/TrayBalloon.h"
#include "app/TrayIcon.h"
#include "values/NoticeText.h"

// Chooses how a time-up notice goes out and falls back to the balloon when the notification fails.
// prepare() stores the notice in m_notice, which raiseAlert() and the fallback both read later, so
// it has to run before them. The choice between service and balloon is worked out afresh at each
// call, from the service's state and the tray's.
bool NotifyThroughTheService(bool serviceRunning, bool serviceStartable, bool trayIconShown,
                             bool trayAvailable) {
    return serviceRunning || (serviceStartable && !(trayIconShown && trayAvailable));
}

TimeUpAlert::TimeUpAlert(TrayIcon *tray, std::function<bool()> trayAvailable, QObject *parent)
    : QObject(parent), m_trayAvailable(std::move(trayAvailable)), m_tray(tray) {
    connect(tray, &TrayIcon::iconShown, this, &TimeUpAlert::start);
    connect(&m_notification, &DesktopNotification::failed, this, [this] {
        popupBalloon();
        emit fellBackToBalloon();
    });
    connect(&m_notification, &DesktopNotification::actionInvoked, this,
            [this](const QString &action) {
                if (action == RestartAction)
                    emit restartChosen();
                else if (action == ShowAction)
                    emit showChosen();
            });
    // Whether a service runs is learnt long before any time-up; a balloon due soon waits for it.
    connect(&m_notification, &DesktopNotification::serviceKnown, this, [this] {
        if (m_soon)
            getReady();
    });
    // An icon shown before the connection above was made sends no signal for it, so the start
    // happens here.
    if (tray->isShown())
        start();
}

// Defined where TrayBalloon is a complete type, which the unique_ptr needs to delete it.
TimeUpAlert::~TimeUpAlert() = default;

void TimeUpAlert::start() {
    m_notification.start();
    // Hands over a notice that prepare() kept back while the icon was not shown; a null title
    // means there is none yet.
    if (!m_notice.Title.isNull())
        m_notification.prepare(m_notice);
}

void TimeUpAlert::prepare(const Notice &notice) {
    m_notice = notice;
    m_notice.Body = NoticeBody(notice.Text); // once, for every way out
    if (m_tray->isShown())
        m_notification.prepare(m_notice);
    if (m_balloon)
        m_balloon->prepare(m_notice.Title, m_notice.Body);
}

bool TimeUpAlert::useNotification() const {
    return NotifyThroughTheService(m_notification.running(), m_notification.activatable(),
                                   m_tray->isShown(), trayAvailable());
}

TimeUpAlert::Route TimeUpAlert::raiseAlert() {
    Route route = Route::None;
    if (m_tray->isShown() && Platform::TrayShowsNotices()) {
        m_tray->showNotice(m_notice.Title, m_notice.Body, m_notice.Seconds);
        route = Route::TrayNotice;
    } else if (useNotification() && m_notification.send()) {
        // Means only that send() returned true: a failure signalled later still brings up the
        // balloon, though the caller keeps this value.
        route = Route::Notification;
    } else if (m_tray->isShown()) {
        popupBalloon();
        route = Route::Balloon;
    }
    emit alertRaised(m_notice.Title, m_notice.Text);
    return route;
}

void TimeUpAlert::withdraw() {
    m_notification.withdraw();
}

void TimeUpAlert::withdrawAtTheEnd() {
    m_notification.withdrawAtTheEnd();
}

void TimeUpAlert::getReady() {
    // Set before the early return, so that serviceKnown can call again once the answer is in.
    m_soon = true;
    if (m_balloon || !m_tray->isShown() || Platform::TrayShowsNotices() ||
        !m_notification.known() || useNotification())
        return;
    prepareBalloon();
    m_balloon->place(m_tray->iconGeometry());
}

void TimeUpAlert::popupBalloon() {
    prepareBalloon();
    m_balloon->popup(m_notice.Seconds * 1000);
    // Where the icon is now (none without a tray: a corner of the screen): asking the tray waits
    // for the X server, so it comes after.
    m_balloon->place(m_tray->iconGeometry());
}

void TimeUpAlert::prepareBalloon() {
    // Built once and kept; after getReady() only the text is compared again.
    if (!m_balloon)
        m_balloon = std::make_unique<TrayBalloon>();
    m_balloon->prepare(m_notice.Title, m_notice.Body);
}
