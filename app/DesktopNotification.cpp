// SPDX-License-Identifier: MIT
#include "app/DesktopNotification.h"

#include "values/NoticeText.h"

#include <QGuiApplication>

namespace {

// Keeps the state of the notification service and decides when the prepared call must be rebuilt.
// start() begins watching once, prepare() fills m_notice and builds the call from it, and send()
// reuses that call while it still matches. The bus work itself is left to watchService, buildCall
// and callService.
const QString DesktopEntry = QStringLiteral("org.tarnovel.CountdownTimer");

} // namespace

QVariantList NotifyArguments(const TNotice &notice) {
    QVariantMap hints;
    // Normal: some desktops file a low-urgency notice away without showing it.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), DesktopEntry);
    // D-Bus checks argument types, hence the explicit 32-bit values. The empty list means no
    // actions, and the timeout is in milliseconds, so 10 seconds becomes 10000.
    return {notice.AppName,
            QVariant::fromValue(notice.ReplacesId),
            DesktopEntry, // app_icon: the icon the desktop entry names
            notice.Title,
            NoticeBody(notice.Text),
            QStringList(),
            hints,
            QVariant::fromValue(qint32(notice.Seconds * 1000))};
}

void DesktopNotification::start() {
    if (m_started)
        return;
    // Set before watching starts, so a nested call to start() returns at once.
    m_started = true;
    watchService();
}

void DesktopNotification::markKnown() {
    // Set before the signal, so that slots asking known() get true.
    m_known = true;
    emit serviceKnown();
}

void DesktopNotification::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}

void DesktopNotification::prepare(const QString &title, const QString &text, int seconds) {
    m_notice.AppName = QGuiApplication::applicationDisplayName();
    m_notice.ReplacesId = m_lastId;
    m_notice.Title = title;
    m_notice.Text = text;
    m_notice.Seconds = seconds;
    buildCall();
}

bool DesktopNotification::send(const QString &title, const QString &text, int seconds) {
    start();
    if (!m_connected)
        return false;
    // A changed m_lastId also forces a rebuild, because the built call carries the id it replaces.
    if (!m_call || m_notice.Title != title || m_notice.Text != text ||
        m_notice.Seconds != seconds || m_notice.ReplacesId != m_lastId)
        prepare(title, text, seconds);
    callService();
    return true;
}
