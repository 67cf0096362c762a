// SPDX-License-Identifier: MIT
// The session bus, kept from holding the program at start (Linux and other Unix systems). Qt
// makes some of its bus calls on the GUI thread and waits for their answers, 25 s and more: the
// accessibility bridge at the first show (connecting, then asking whether the accessibility bus is
// there), the tray asking whether a StatusNotifier host is there, the first connection of the
// notification service. A bus that hangs at any step of that would hold the first window as
// long, so the start asks it the whole way (login, Hello, one call) within half a second and
// leaves a bus that stops short out of the run. A bus that answers that and hangs later is cut
// off when it holds the GUI thread (BusWaitBound, CutSessionBus), and holds no stop signal
// (OnTerminationWhileStuck).
#include "program/platform/SessionBusUnix.h"
#include "program/Process.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QList>
#include <QtEndian>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int StartAnswerMs = 500; // the whole greeting

// The bus that answered at start, whose connections CutSessionBus cuts; written before any other
// thread runs.
std::optional<sockaddr_un> answeringBus;

// The socket of the session bus's first address, when it is a local one.
std::optional<sockaddr_un> SessionBusSocket() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS").split(';').value(0);
    sockaddr_un socket{};
    socket.sun_family = AF_UNIX;
    for (const char *kind : {"unix:path=", "unix:abstract="}) {
        if (!address.startsWith(kind))
            continue;
        const QByteArray name = address.mid(qsizetype(strlen(kind))).split(',').value(0);
        const bool abstract = kind[5] == 'a';
        if (name.isEmpty() || name.size() + (abstract ? 1 : 0) >= qsizetype(sizeof socket.sun_path))
            return std::nullopt;
        memcpy(socket.sun_path + (abstract ? 1 : 0), name.constData(), size_t(name.size()));
        return socket;
    }
    return std::nullopt;
}

socklen_t AddressLength(const sockaddr_un &address) {
    return address.sun_path[0]
               ? socklen_t(sizeof address)
               : socklen_t(offsetof(sockaddr_un, sun_path) + 1 + strlen(address.sun_path + 1));
}

void Align(QByteArray &bytes, int to) {
    while (bytes.size() % to != 0)
        bytes.append('\0');
}

void AppendUint32(QByteArray &bytes, quint32 value) {
    char little[4];
    qToLittleEndian(value, little); // the message says little-endian
    bytes.append(little, 4);
}

// A call of the bus itself (org.freedesktop.DBus), without arguments, in the wire format.
QByteArray BusCall(quint32 serial, const char *member) {
    QByteArray fields;
    const auto field = [&fields](char code, char type, const QByteArray &value) {
        Align(fields, 8);
        fields.append(code).append('\1').append(type).append('\0');
        AppendUint32(fields, quint32(value.size()));
        fields.append(value).append('\0');
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', member);
    QByteArray message("l\1\0\1", 4); // little-endian, a method call, no flags, version 1
    AppendUint32(message, 0);         // no body
    AppendUint32(message, serial);
    AppendUint32(message, quint32(fields.size()));
    message.append(fields);
    Align(message, 8);
    return message;
}

quint32 Uint32At(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// One connection to the bus, asked with a deadline for everything.
class BusGreeting {
public:
    BusGreeting(const sockaddr_un &address, QDeadlineTimer deadline) : m_deadline(deadline) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address),
                                   AddressLength(address)) != 0)
            m_refused = true;
    }
    ~BusGreeting() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BusGreeting(const BusGreeting &) = delete;
    BusGreeting &operator=(const BusGreeting &) = delete;

    // True when the bus could not be asked at all or refused at once (no daemon there): nothing
    // waits on such a bus, and Qt finds out for itself.
    bool NothingWaits() const { return m_fd < 0 || m_refused; }

    // The login, Hello and one more call, each answered before the deadline.
    bool AnswersAll() {
        const QByteArray uid = QByteArray::number(uint(getuid())).toHex();
        if (!Send(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n") ||
            !ReadUntil([this] { return m_read.contains("\r\n"); }) || !m_read.startsWith("OK "))
            return false;
        m_read.remove(0, m_read.indexOf("\r\n") + 2);
        return Send("BEGIN\r\n" + BusCall(1, "Hello")) && ReadReply() &&
               Send(BusCall(2, "GetId")) && ReadReply();
    }

private:
    bool Send(const QByteArray &bytes) {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    template <typename Done> bool ReadUntil(Done done) {
        while (!done()) {
            pollfd wait{m_fd, POLLIN, 0};
            const qint64 left = m_deadline.remainingTime();
            if (left == 0 || ::poll(&wait, 1, int(left)) != 1)
                return false;
            char chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false; // closed in the middle: no answer
            m_read.append(chunk, got);
        }
        return true;
    }

    // Messages up to the next method return or error; the bus's signals between are passed over.
    bool ReadReply() {
        for (;;) {
            if (!ReadUntil([this] { return m_read.size() >= 16; }))
                return false;
            const qint64 fields = Uint32At(m_read, 12);
            const qint64 total = 16 + fields + (8 - (16 + fields) % 8) % 8 + Uint32At(m_read, 4);
            if (m_read.at(0) != 'l' || total > (1 << 20))
                return false; // not what a bus on this machine says
            if (!ReadUntil([this, total] { return m_read.size() >= total; }))
                return false;
            const char type = m_read.at(1);
            m_read.remove(0, qsizetype(total));
            if (type == 2 || type == 3)
                return true;
        }
    }

    int m_fd = -1;
    bool m_refused = false;
    QDeadlineTimer m_deadline;
    QByteArray m_read;
};

// Whether the session bus answers a whole greeting within `ms`, or cannot hold anyone up.
bool SessionBusAnswers(int ms) {
    const std::optional<sockaddr_un> address = SessionBusSocket();
    if (!address)
        return true; // nothing this can ask: Qt finds out for itself
    BusGreeting greeting(*address, QDeadlineTimer(ms));
    if (greeting.NothingWaits())
        return true;
    if (!greeting.AnswersAll())
        return false;
    answeringBus = address;
    return true;
}

bool SameSocket(const sockaddr_un &peer, socklen_t peerLength, const sockaddr_un &bus) {
    if (bus.sun_path[0])
        return strncmp(peer.sun_path, bus.sun_path, sizeof bus.sun_path) == 0;
    return peerLength == AddressLength(bus) &&
           memcmp(peer.sun_path, bus.sun_path, peerLength - offsetof(sockaddr_un, sun_path)) == 0;
}

} // namespace

namespace Process {

void AvoidAHungSessionBus() {
    if (!SessionBusAnswers(StartAnswerMs))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus-did-not-answer");
    // Qt's connection, made now rather than at the first show: one made on the GUI thread while
    // the application exists hands nothing on until the event loop runs, not even the news that
    // it was cut, and a call the GUI thread waits on would wait for ever.
    else if (answeringBus)
        QDBusConnection::sessionBus();
}

int CutSessionBus() {
    if (!answeringBus)
        return 0;
    DIR *open = opendir("/proc/self/fd");
    if (!open)
        open = opendir("/dev/fd");
    if (!open)
        return 0;
    int cut = 0;
    while (const dirent *entry = readdir(open)) {
        char *end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(open))
            continue;
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &length) == 0 &&
            peer.sun_family == AF_UNIX && SameSocket(peer, length, *answeringBus) &&
            ::shutdown(int(fd), SHUT_RDWR) == 0)
            ++cut;
    }
    closedir(open);
    return cut;
}

} // namespace Process
