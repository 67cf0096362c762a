// SPDX-License-Identifier: MIT
// What the program sets up in its process on Linux and other Unix systems: the display it starts
// on, memory handed back, and stop signals (the session bus is SessionBusUnix.cpp's).
#include "program/Process.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Process {

void SurviveALostConnection() {
    std::signal(SIGPIPE, SIG_IGN);
}

void PreferPlaceableWindows() {
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

void AvoidRoundTripsPerPaint() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {
int signalPipe[2] = {-1, -1};
int watchPipe[2] = {-1, -1};        // the same signals, for the watch's thread
std::atomic<int> stopsSignalled{0}; // lock-free, so that the signal handler may count
std::atomic<int> stopsTaken{0};     // by the event loop
static_assert(std::atomic<int>::is_always_lock_free);
std::function<void()> lastResort; // set before the watch starts, never after
constexpr int StopTakenMs = 300;

// Async-signal-safe: only counts and writes one byte for the event loop (and the watch) to pick up.
void WakeEventLoop(int) {
    const int savedErrno = errno;
    ++stopsSignalled;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    if (watchPipe[1] >= 0) [[maybe_unused]]
        const auto watched = ::write(watchPipe[1], &byte, 1);
    errno = savedErrno;
}

// Waits up to `ms` (-1: for ever) for `done`, woken by each stop signal.
template <typename Done> bool WaitUntil(Done done, int ms) {
    const QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd wait{watchPipe[0], POLLIN, 0};
        if (::poll(&wait, 1, int(left)) == 1) {
            char bytes[16];
            [[maybe_unused]] const auto got = ::read(watchPipe[0], bytes, sizeof bytes);
        }
    }
    return true;
}

bool StopPending() {
    return stopsSignalled.load() > stopsTaken.load();
}

// On a thread of its own: each stop signal is taken by the event loop at once, or the process
// saves from here and ends.
void WatchStops() {
    for (;;) {
        WaitUntil(StopPending, -1);
        if (!WaitUntil([] { return !StopPending(); }, StopTakenMs)) {
            lastResort();
            ::_exit(0);
        }
    }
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
            stopsTaken = stopsSignalled.load();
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

void OnTerminationWhileStuck(std::function<void()> save) {
    if (watchPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, watchPipe) != 0)
        return;
    lastResort = std::move(save);
    std::thread(WatchStops).detach(); // for the life of the process
}

} // namespace Process
