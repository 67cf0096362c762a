// SPDX-License-Identifier: MIT
// What the program sets up in its process on Linux and other Unix systems: the display and bus
// it starts on, the clock that counts sleep, memory handed back, and stop signals.
#include "app/Platform.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform {

void SurviveALostConnection() {
    std::signal(SIGPIPE, SIG_IGN);
}

void PreferPlaceableWindows() {
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

namespace {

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

// Whether the session bus answers the first step of a greeting within `ms`: a bus daemon that
// hangs (stopped, swamped) would otherwise hold the program's first show for a minute.
bool SessionBusAnswers(int ms) {
    const std::optional<sockaddr_un> address = SessionBusSocket();
    if (!address)
        return true; // nothing this can ask: Qt finds out for itself
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const socklen_t length =
        address->sun_path[0]
            ? socklen_t(sizeof *address)
            : socklen_t(offsetof(sockaddr_un, sun_path) + 1 + strlen(address->sun_path + 1));
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&*address), length) == 0) {
        const QByteArray uid = QByteArray::number(uint(getuid())).toHex();
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
        pollfd wait{fd, POLLIN, 0};
        answered =
            ::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size() &&
            ::poll(&wait, 1, ms) == 1;
    } else {
        answered = true; // no daemon there: refused at once, nothing waits
    }
    ::close(fd);
    return answered;
}

} // namespace

void AvoidAHungSessionBus() {
    if (!SessionBusAnswers(500))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus-did-not-answer");
}

void AvoidRoundTripsPerPaint() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

qint64 SinceBootNs() {
#ifdef CLOCK_BOOTTIME
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
#endif
    return QDeadlineTimer::current().deadlineNSecs(); // the monotonic clock
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {
int signalPipe[2] = {-1, -1};

// Async-signal-safe: only writes one byte for the event loop to pick up.
void WakeEventLoop(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

void OnTerminationRequest(QObject *receiver, std::function<void()> handler) {
    // One pipe and one notifier for the program's life; each receiver's handler is a connection
    // of its own, which ends with the receiver.
    static QSocketNotifier *notifier = []() -> QSocketNotifier * {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
            return nullptr;
        auto *made = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(made, &QSocketNotifier::activated, qApp, [] { // first: empty the pipe
            char byte;
            while (::read(signalPipe[0], &byte, 1) == 1) {
            }
        });
        struct sigaction action {};
        action.sa_handler = WakeEventLoop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            sigaction(signalNumber, &action, nullptr);
        return made;
    }();
    if (notifier)
        QObject::connect(notifier, &QSocketNotifier::activated, receiver,
                         [handler = std::move(handler)] { handler(); });
}

} // namespace Platform
