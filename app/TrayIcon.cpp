// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include "app/Platform.h"
#include "app/TrayBalloon.h"
#include "values/NoticeText.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QToolTip>

QPoint TrayMenuPosition(const QRect &icon, const QPoint &pointer, const QRect &screen) {
    if (!icon.isValid())
        return pointer;
    // The menu keeps itself on the screen; from the icon's far edge it would cover the icon.
    if (icon.center().y() > screen.center().y())
        return icon.topLeft();
    return icon.bottomLeft() + QPoint(0, 1);
}

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_picture(icon), m_menu(menu) {
    // The desktop's notification did not go through: the program's own balloon says it instead.
    connect(&m_notification, &DesktopNotification::failed, this, [this] {
        popupOwnBalloon(m_sent.Title, m_sent.Text, m_sent.Seconds);
        emit noticeFellBack();
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::show() {
    if (m_icon)
        return;
    m_icon = std::make_unique<QSystemTrayIcon>(m_picture);
    // The right button opens the menu through Qt; the left one is routed here.
    m_icon->setContextMenu(m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why != QSystemTrayIcon::Trigger)
                    return;
                const QPoint pointer = QCursor::pos();
                const QRect icon = m_icon->geometry();
                const QScreen *screen = QGuiApplication::screenAt(icon.center());
                if (!screen)
                    screen = QGuiApplication::primaryScreen();
                m_menu->popup(
                    TrayMenuPosition(icon, pointer, screen ? screen->geometry() : QRect()));
            });
    m_icon->setToolTip(m_hint);
    m_icon->show();
    // Whether a notification service runs is learnt now, long before any time-up.
    connect(&m_notification, &DesktopNotification::serviceKnown, this, [this] {
        if (m_alertSoon)
            readyAlert();
    });
    m_notification.start();
    if (!m_alertTitle.isNull())
        m_notification.prepare(m_alertTitle, m_alertText, m_alertSeconds);
}

void TrayIcon::setHint(const QString &hint) {
    // A tooltip on screen (the one Qt draws for an XEmbed tray icon) keeps the text it was shown
    // with until the pointer leaves: it follows the time left instead.
    if (QToolTip::isVisible() && QToolTip::text() == m_hint && !m_hint.isEmpty())
        QToolTip::showText(QCursor::pos(), hint);
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayIcon::prepareAlert(const QString &title, const QString &text, int seconds) {
    m_alertTitle = title;
    m_alertText = text;
    m_alertSeconds = seconds;
    if (m_icon)
        m_notification.prepare(title, text, seconds);
    if (m_balloon)
        m_balloon->prepare(title, text);
}

// A service that the bus would start is used too when there is no tray for a balloon.
bool TrayIcon::useNotification() const {
    return m_notification.running() ||
           (m_notification.activatable() && !(m_icon && m_icon->isSystemTrayAvailable()));
}

TrayIcon::AlertRoute TrayIcon::raiseAlert(const QString &title, const QString &text, int seconds) {
    AlertRoute route = AlertRoute::None;
    if (m_icon && Platform::TrayShowsNotices()) {
        m_icon->showMessage(title, NoticeBody(text), QSystemTrayIcon::Information, seconds * 1000);
        route = AlertRoute::TrayNotice;
    } else if (useNotification() && m_notification.send(title, text, seconds)) {
        m_sent = {title, text, seconds};
        route = AlertRoute::Notification;
    } else if (m_icon) {
        popupOwnBalloon(title, text, seconds);
        route = AlertRoute::Balloon;
    }
    emit alertRaised(title, text);
    return route;
}

void TrayIcon::readyAlert() {
    m_alertSoon = true;
    if (m_balloon || !m_icon || Platform::TrayShowsNotices() || !m_notification.known() ||
        useNotification())
        return;
    prepareOwnBalloon(m_alertTitle, m_alertText);
    m_balloon->place(m_icon->geometry());
}

void TrayIcon::popupOwnBalloon(const QString &title, const QString &text, int seconds) {
    prepareOwnBalloon(title, text);
    m_balloon->popup(seconds * 1000);
    // Where the icon is now (none without a tray: a corner of the screen): asking the tray waits
    // for the X server, so it comes after.
    m_balloon->place(m_icon ? m_icon->geometry() : QRect());
}

void TrayIcon::prepareOwnBalloon(const QString &title, const QString &text) {
    if (!m_balloon)
        m_balloon = std::make_unique<TrayBalloon>();
    m_balloon->prepare(title, text);
}
