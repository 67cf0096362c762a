// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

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
    : QObject(parent), m_picture(icon), m_menu(menu) {}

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
    emit iconShown();
}

QRect TrayIcon::iconGeometry() const {
    return m_icon ? m_icon->geometry() : QRect();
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

void TrayIcon::showNotice(const QString &title, const QString &text, int seconds) {
    if (m_icon)
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, seconds * 1000);
}
