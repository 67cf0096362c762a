// SPDX-License-Identifier: MIT
#include "app/DesktopNotification.h"

#include "values/ProgramNames.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

const QString DesktopEntry = QStringLiteral(COUNTDOWN_APP_ID);

// How long the end waits for the bus to take the request to close the notice: a hung bus must not
// hold the end up.
constexpr int EndWaitMs = 250;

// A menu caption as an action's label: no mnemonic marker.
QString ActionLabel(QString caption) {
    return caption.remove(QLatin1Char('&')).trimmed();
}

} // namespace

QVariantList NotifyArguments(const Notice &notice) {
    QVariantMap hints;
    // Critical: GNOME Shell and dunst keep such a notice until it is dealt with, as an alarm.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), DesktopEntry);
    return {notice.AppName,
            QVariant::fromValue(notice.ReplacesId),
            DesktopEntry, // app_icon: the icon the desktop entry names
            notice.Title,
            notice.Body,
            QStringList{ShowAction, ActionLabel(notice.ShowLabel), RestartAction,
                        ActionLabel(notice.RestartLabel)},
            hints,
            QVariant::fromValue(qint32(0))}; // never expires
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

void DesktopNotification::prepare(const Notice &notice) {
    m_notice = notice;
    m_notice.AppName = QGuiApplication::applicationDisplayName();
    m_notice.ReplacesId = m_lastId;
    buildCall();
}

bool DesktopNotification::send() {
    start();
    if (!m_connected)
        return false;
    if (!m_call || m_notice.ReplacesId != m_lastId)
        prepare(m_notice);
    const quint64 call = ++m_calls;
    m_lastAnswered = false;
    m_lastOverdue = false;
    m_lastWithdrawn = false;
    callService();
    // An answer that does not come in time is a notice nobody saw; a late one is taken back.
    QTimer::singleShot(NoticeDeadlineMs, this, [this, call] { overdue(call); });
    return true;
}

void DesktopNotification::overdue(quint64 call) {
    if (call != m_calls || m_lastAnswered || m_lastWithdrawn)
        return;
    m_lastOverdue = true;
    emit failed();
}

void DesktopNotification::answered(quint64 call, quint32 id) {
    const bool last = call == m_calls;
    const bool overdue = m_lastOverdue;
    if (last)
        m_lastAnswered = true;
    if (id == 0) { // refused
        if (last && !overdue && !m_lastWithdrawn)
            emit failed();
        return;
    }
    // Answered after the balloon took over, or after the countdown started again: it would be
    // a second or a stale notice.
    if (!last || overdue || m_lastWithdrawn) {
        takeBack(id);
        return;
    }
    m_lastId = id;
    // The next notice replaces this one: built now, while nothing waits for it.
    prepare(m_notice);
    emit delivered(m_lastId);
}

void DesktopNotification::withdraw() {
    if (m_calls > 0)
        m_lastWithdrawn = true;
    if (m_lastId == 0)
        return;
    takeBack(m_lastId);
    m_lastId = 0;
    prepare(m_notice);
}

void DesktopNotification::withdrawAtTheEnd() {
    if (m_lastId == 0)
        return;
    takeBack(m_lastId, EndWaitMs);
    m_lastId = 0;
}

void DesktopNotification::takeBack(quint32 id, int waitMs) {
    closeOnScreen(id, waitMs);
    emit takenBack(id);
}

void DesktopNotification::onActionInvoked(quint32 id, const QString &action) {
    if (id != 0 && id == m_lastId)
        emit actionInvoked(action);
}

void DesktopNotification::onNotificationClosed(quint32 id, quint32) {
    if (id == 0 || id != m_lastId)
        return;
    m_lastId = 0; // gone from the screen: the next notice is a new one
    prepare(m_notice);
}
