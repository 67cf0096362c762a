// SPDX-License-Identifier: MIT
// The desktop's notification service over the session bus (Linux and the other Unix desktops).
#include "app/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

struct DesktopNotification::PreparedCall {
    QDBusMessage Message;
};

DesktopNotification::DesktopNotification(QObject *parent) : QObject(parent) {}

DesktopNotification::~DesktopNotification() = default;

void DesktopNotification::watchService() {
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
}

void DesktopNotification::buildCall() {
    m_call = std::make_unique<PreparedCall>(PreparedCall{
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"))});
    m_call->Message.setArguments(NotifyArguments(m_notice));
}

void DesktopNotification::callService() {
    // An answer that is an error, or none within the deadline (a service that hangs, or leaves
    // in the middle), is a notice nobody saw.
    auto *pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(m_call->Message, NoticeDeadlineMs), this);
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
}
