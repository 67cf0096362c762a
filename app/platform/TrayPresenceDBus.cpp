// SPDX-License-Identifier: MIT
// The tray followed over the session bus (Linux and the other Unix desktops): the StatusNotifier
// watcher says when a host (the panel showing tray icons) comes and goes; where there is none,
// the X11 tray is looked for as Qt does. No call here waits for its answer.
#include "app/TrayPresence.h"

#include "app/platform/X11Glue.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace {

const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Calls `onReply` with the call's answer, or with nothing when it failed.
template <typename OnReply>
void AskAsync(QObject *owner, const QDBusMessage &call, OnReply onReply) {
    auto *pending =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), owner);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, owner,
                     [onReply](QDBusPendingCallWatcher *answer) {
                         answer->deleteLater();
                         onReply(answer->isError() ? QVariant()
                                                   : answer->reply().arguments().value(0));
                     });
}

} // namespace

TrayPresence::TrayPresence(QObject *parent) : QObject(parent) {}

void TrayPresence::start() {
    if (m_started)
        return;
    m_started = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // Qt's answer, which without a bus asks only the X server
    auto *owners =
        new QDBusServiceWatcher(Watcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_watcherOwner = newOwner;
                if (!newOwner.isEmpty()) {
                    askHost();
                    return;
                }
                ++m_questions; // an answer still on its way is the old watcher's
                setHost(false);
            });
    // From any sender: a service named here would make Qt wait for its owner's name. The
    // watcher is asked by its name again anyway.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(QString(), WatcherPath, Watcher, QLatin1String(signal), this,
                    SLOT(onHostsChanged()));
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner.setArguments({Watcher});
    AskAsync(this, owner, [this](const QVariant &name) {
        m_watcherOwner = name.toString();
        if (m_watcherOwner.isEmpty()) {
            m_known = true;
            setHost(false);
        } else {
            askHost();
        }
    });
}

bool TrayPresence::available() const {
    if (!m_known)
        return QSystemTrayIcon::isSystemTrayAvailable(); // once or twice, at the start
    return m_hostRegistered || X11Glue::XEmbedTrayPresent();
}

void TrayPresence::onHostsChanged() {
    if (!m_watcherOwner.isEmpty())
        askHost();
}

void TrayPresence::askHost() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        Watcher, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({Watcher, QStringLiteral("IsStatusNotifierHostRegistered")});
    AskAsync(this, get, [this, question = ++m_questions](const QVariant &registered) {
        if (question != m_questions)
            return; // a later question is on its way
        m_known = true;
        setHost(qvariant_cast<QDBusVariant>(registered).variant().toBool());
    });
}

void TrayPresence::setHost(bool registered) {
    if (registered == m_hostRegistered)
        return;
    m_hostRegistered = registered;
    emit changed();
}
