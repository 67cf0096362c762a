// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>

QPoint TrayMenuPosition(const QRect &icon, const QPoint &pointer, const QRect &screen) {
    if (!icon.isValid())
        return pointer;
    // The menu keeps itself on the screen; from the icon's far edge it would cover the icon.
    if (icon.center().y() > screen.center().y())
        return icon.topLeft();
    return icon.bottomLeft() + QPoint(0, 1);
}

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_picture(icon), m_menu(menu) {}

TrayIcon::~TrayIcon() = default;

void TrayIcon::Show() {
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
        if (!m_notification.Running())
            WarmUpBalloon();
    });
    m_notification.Start();
    if (!m_balloonTitle.isNull())
        m_notification.Prepare(m_balloonTitle, m_balloonText, m_balloonSeconds);
}

void TrayIcon::SetHint(const QString &hint) {
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayIcon::PrepareBalloon(const QString &title, const QString &text, int seconds) {
    m_balloonTitle = title;
    m_balloonText = text;
    m_balloonSeconds = seconds;
    if (m_icon)
        m_notification.Prepare(title, text, seconds);
}

// A service that the bus would start is used too when there is no tray for a balloon.
bool TrayIcon::UseNotification() const {
    return m_notification.Running() ||
           (m_notification.Activatable() && !(m_icon && m_icon->isSystemTrayAvailable()));
}

TrayIcon::AlertRoute TrayIcon::ShowBalloon(const QString &title, const QString &text, int seconds) {
    AlertRoute route = AlertRoute::None;
    if (UseNotification() && m_notification.Send(title, text, seconds)) {
        route = AlertRoute::Notification;
    } else if (m_icon) {
        m_icon->showMessage(title, NoticeBody(text), QSystemTrayIcon::Information, seconds * 1000);
        route = AlertRoute::Balloon;
    }
    emit balloonShown(title, text);
    return route;
}

// Qt builds its balloon on the spot: the theme's information icon and the text's fonts are
// looked up here beforehand, so that the balloon is not late at time-up.
void TrayIcon::WarmUpBalloon() {
    const int iconSize = 18; // the size Qt's balloon draws its icon at
    QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize);
    QLabel text(m_balloonTitle + QLatin1Char('\n') + NoticeBody(m_balloonText));
    text.setWordWrap(true);
    text.heightForWidth(300);
    QFont bold = text.font();
    bold.setBold(true);
    QFontMetrics(bold).boundingRect(m_balloonTitle);
}
