// SPDX-License-Identifier: MIT
// The desktop's notification service over the session bus (Linux and the other Unix desktops).
#include "app/DesktopNotification.h"

#include "app/ProgramIcon.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// How long the bus waits for a late answer, which then takes the late notice back.
constexpr int LateAnswerMs = 60000;

// The notice's own picture ("image-data", iiibiiay): a copy run from a build folder or an unpacked
// archive has no icon installed for the desktop entry to name.
struct ImageData {
    QImage Image; // RGBA, 8 bits a channel
};

QDBusArgument &operator<<(QDBusArgument &argument, const ImageData &picture) {
    const QImage &image = picture.Image;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ImageData &) {
    return argument; // only ever sent
}

} // namespace

Q_DECLARE_METATYPE(ImageData)

namespace {

QVariant NoticePicture() {
    static const QVariant picture = [] {
        qDBusRegisterMetaType<ImageData>();
        const QImage image = ProgramImage(48).convertToFormat(QImage::Format_RGBA8888);
        return image.isNull() ? QVariant() : QVariant::fromValue(ImageData{image});
    }();
    return picture;
}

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
                m_running = !newOwner.isEmpty();
            });
    // The user's answer to a notice: an action chosen, or the notice closed.
    bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(quint32, QString)));
    bus.connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(quint32, quint32)));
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
        m_running = owned.toBool();
        markKnown();
    });
    ask(QStringLiteral("ListActivatableNames"), {},
        [this](const QVariant &names) { m_activatable = names.toStringList().contains(Service); });
}

void DesktopNotification::buildCall() {
    m_call = std::make_unique<PreparedCall>(PreparedCall{
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"))});
    QVariantList arguments = NotifyArguments(m_notice);
    if (const QVariant picture = NoticePicture(); picture.isValid()) {
        QVariantMap hints = arguments.at(6).toMap();
        hints.insert(QStringLiteral("image-data"), picture);
        arguments[6] = hints;
    }
    m_call->Message.setArguments(arguments);
}

void DesktopNotification::callService() {
    // The deadline is the caller's; the bus waits longer, so that a late notice is known and
    // can be taken back.
    auto *pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(m_call->Message, LateAnswerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, call = m_calls](QDBusPendingCallWatcher *answer) {
                answer->deleteLater();
                const QDBusPendingReply<quint32> reply = *answer;
                answered(call, reply.isError() ? 0 : reply.value());
            });
}

void DesktopNotification::closeOnScreen(quint32 id, int waitMs) {
    QDBusMessage close =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("CloseNotification"));
    close.setArguments({QVariant::fromValue(id)});
    QDBusPendingCall call =
        QDBusConnection::sessionBus().asyncCall(close, waitMs > 0 ? waitMs : -1);
    if (waitMs > 0)
        call.waitForFinished(); // the call's own timeout bounds the wait
}
