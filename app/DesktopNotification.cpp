// SPDX-License-Identifier: MIT
#include "app/DesktopNotification.h"

#include "values/NoticeText.h"

#include <QGuiApplication>

#ifdef COUNTDOWN_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#else
// Stands in where Qt has no D-Bus: nothing is ever sent.
class QDBusMessage {};
#endif

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopEntry = QStringLiteral("org.tarnovel.CountdownTimer");

} // namespace

QVariantList NotifyArguments(const TNotice &notice) {
    QVariantMap hints;
    // Normal: some desktops file a low-urgency notice away without showing it.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), DesktopEntry);
    return {notice.AppName,
            QVariant::fromValue(notice.ReplacesId),
            DesktopEntry, // app_icon: the icon the desktop entry names
            notice.Title,
            NoticeBody(notice.Text),
            QStringList(),
            hints,
            QVariant::fromValue(qint32(notice.Seconds * 1000))};
}

DesktopNotification::DesktopNotification(QObject *parent) : QObject(parent) {}

DesktopNotification::~DesktopNotification() = default;

void DesktopNotification::start() {
    if (m_started)
        return;
    m_started = true;
#ifndef COUNTDOWN_HAVE_DBUS
    markKnown();
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_connected = bus.isConnected();
    if (!m_connected) {
        markKnown();
        return;
    }
    // Follows the service coming and going, so that a later time-up takes the right way.
    auto *watcher =
        new QDBusServiceWatcher(Service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                setRunning(!newOwner.isEmpty());
            });
    const auto ask = [&bus, this](const QString &method, const QVariantList &arguments,
                                  auto onReply) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [onReply](QDBusPendingCallWatcher *answer) {
                    answer->deleteLater();
                    if (!answer->isError())
                        onReply(answer->reply().arguments().value(0));
                });
    };
    ask(QStringLiteral("NameHasOwner"), {Service}, [this](const QVariant &owned) {
        setRunning(owned.toBool());
        markKnown();
    });
    ask(QStringLiteral("ListActivatableNames"), {},
        [this](const QVariant &names) { m_activatable = names.toStringList().contains(Service); });
#endif
}

void DesktopNotification::markKnown() {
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
#ifdef COUNTDOWN_HAVE_DBUS
    m_call = std::make_unique<QDBusMessage>(
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify")));
    m_call->setArguments(NotifyArguments(m_notice));
#endif
}

bool DesktopNotification::send(const QString &title, const QString &text, int seconds) {
    start();
    if (!m_connected)
        return false;
#ifdef COUNTDOWN_HAVE_DBUS
    if (!m_call || m_notice.Title != title || m_notice.Text != text ||
        m_notice.Seconds != seconds || m_notice.ReplacesId != m_lastId)
        prepare(title, text, seconds);
    // An answer that is an error, or none within the deadline (a service that hangs, or leaves
    // in the middle), is a notice nobody saw.
    auto *pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(*m_call, NoticeDeadlineMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *answer) {
                answer->deleteLater();
                const QDBusPendingReply<quint32> reply = *answer;
                if (reply.isError()) {
                    emit failed();
                    return;
                }
                m_lastId = reply.value();
                // The next notice replaces this one: built now, while nothing waits for it.
                prepare(m_notice.Title, m_notice.Text, m_notice.Seconds);
                emit delivered(m_lastId);
            });
    return true;
#else
    Q_UNUSED(title);
    Q_UNUSED(text);
    Q_UNUSED(seconds);
    return false;
#endif
}
