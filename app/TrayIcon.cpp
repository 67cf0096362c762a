// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include <QCursor>
#include <QMenu>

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
                if (why == QSystemTrayIcon::Trigger)
                    m_menu->popup(QCursor::pos());
            });
    m_icon->setToolTip(m_hint);
    m_icon->show();
}

void TrayIcon::SetHint(const QString &hint) {
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayIcon::ShowBalloon(const QString &title, const QString &text, int seconds) {
    if (m_icon) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_icon->showMessage(title, shown, QSystemTrayIcon::Information, seconds * 1000);
    }
    emit balloonShown(title, text);
}
