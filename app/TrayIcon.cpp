// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include <QCursor>
#include <QMenu>

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent), m_icon(icon), m_menu(menu) {
    // The right button opens the menu through Qt; the left one is routed here.
    m_icon.setContextMenu(menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger)
                    m_menu->popup(QCursor::pos());
            });
    m_icon.show();
}

void TrayIcon::SetHint(const QString &hint) {
    m_icon.setToolTip(hint);
}

void TrayIcon::ShowBalloon(const QString &title, const QString &text, int seconds) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_icon.showMessage(title, shown, QSystemTrayIcon::Information, seconds * 1000);
    emit balloonShown(title, shown);
}
