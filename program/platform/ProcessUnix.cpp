// SPDX-License-Identifier: MIT
// What the program sets up in its process on Linux and other Unix systems: the display it starts
// on, memory handed back, stop signals and the watch that bounds the GUI thread's waits for the
// session bus (the bus itself is SessionBusUnix.cpp's).
#include "program/Process.h"
#include "program/platform/SessionBusUnix.h"
#include "values/ProgramNames.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Process {

QString PrivateRuntimeFolder() {
    // Qt refuses a runtime folder that another user owns, and closes one that others could enter.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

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
int watchPipe[2] = {-1, -1};        // the same signals, and bounds begun, for the watch's thread
std::atomic<int> stopsSignalled{0}; // lock-free, so that the signal handler may count
std::atomic<int> stopsTaken{0};     // by the event loop
static_assert(std::atomic<int>::is_always_lock_free);
std::function<void()> lastResort; // set before the watch starts, never after
constexpr int StopTakenMs = 300;

// The bound on the GUI thread's wait for the bus (BusWaitBound), for the watch.
std::atomic<qint64> boundDue{0}; // steady clock, ms; 0: none
std::atomic<int> boundMs{0};
std::atomic<long> boundThread{0};
constexpr int StillWaitingMs = 20; // a thread in the same wait this much later is held in it
constexpr char NotAnswered[] = COUNTDOWN_PROGRAM_NAME ": the session bus did not answer within ";

qint64 NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Wake(int fd) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
}

// Async-signal-safe: only counts and writes one byte for the event loop (and the watch) to pick up.
void WakeEventLoop(int) {
    const int savedErrno = errno;
    ++stopsSignalled;
    Wake(signalPipe[1]);
    if (watchPipe[1] >= 0)
        Wake(watchPipe[1]);
    errno = savedErrno;
}

bool StopPending() {
    return stopsSignalled.load() > stopsTaken.load();
}

// Sleeps up to `ms` (-1: for ever), or until a stop signal or a bound begun wakes the watch.
void SleepInWatch(qint64 ms) {
    pollfd wait{watchPipe[0], POLLIN, 0};
    if (::poll(&wait, 1, int(std::min<qint64>(ms, 1 << 30))) == 1) {
        char bytes[16];
        [[maybe_unused]] const auto got = ::read(watchPipe[0], bytes, sizeof bytes);
    }
}

#ifdef __linux__
long ThisThread() {
    return long(::gettid());
}

// A small file of /proc, empty when it cannot be read.
std::string SmallFile(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[8192];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return got > 0 ? std::string(text, size_t(got)) : std::string();
}

// The system call the thread sleeps in now, -1 for none, and how often it has slept so far;
// nothing when Linux does not tell.
std::optional<std::pair<long, long>> WaitOf(long thread) {
    const std::string task = "/proc/self/task/" + std::to_string(thread);
    const std::string call = SmallFile(task + "/syscall");
    const std::string status = SmallFile(task + "/status");
    constexpr char Switches[] = "\nvoluntary_ctxt_switches:";
    const char *switches = strstr(status.c_str(), Switches);
    if (call.empty() || !switches)
        return std::nullopt;
    const long number = call.rfind("running", 0) == 0 ? -1 : strtol(call.c_str(), nullptr, 10);
    return std::make_pair(number, strtol(switches + strlen(Switches), nullptr, 10));
}

bool IsFutex(long call) {
#ifdef SYS_futex_time64
    if (call == SYS_futex_time64) // 32-bit systems with a 64-bit time
        return true;
#endif
    return call == SYS_futex;
}

// Whether the thread sleeps in one wait for another thread (a futex: the bus's pending call, the
// bus's own thread, its connection's lock), not running or painting; true when Linux does not tell.
bool HeldWaitingForAnotherThread(long thread) {
    const auto before = WaitOf(thread);
    if (!before)
        return true;
    if (!IsFutex(before->first))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(StillWaitingMs));
    return WaitOf(thread) == before;
}
#else
long ThisThread() {
    return 0;
}

bool HeldWaitingForAnotherThread(long) {
    return true; // no way to look: the bound is only ever set around the bus's own waits
}
#endif

// The GUI thread held past its bound: the bus is cut, and a connection made after gets a bound of
// its own.
void BoundPassed(qint64 due) {
    if (HeldWaitingForAnotherThread(boundThread.load()) && CutSessionBus() > 0) {
        const std::string said = std::string(NotAnswered) + std::to_string(boundMs.load()) +
                                 " ms: going on without it\n";
        fputs(said.c_str(), stderr);
    }
    boundDue.compare_exchange_strong(due, NowMs() + boundMs.load());
}

// On a thread of its own: each stop signal is taken by the event loop at once, or the process
// saves from here and ends; the GUI thread held past a bound on its wait for the bus is freed.
void Watch() {
    qint64 stopDue = 0; // by when the stop signal now pending must have been taken; 0: none
    for (;;) {
        const qint64 now = NowMs();
        if (!StopPending())
            stopDue = 0;
        else if (stopDue == 0)
            stopDue = now + StopTakenMs;
        const qint64 bound = boundDue.load();
        qint64 sleep = -1; // for ever
        for (const qint64 due : {stopDue, bound}) {
            const qint64 left = std::max<qint64>(due - now, 0);
            if (due > 0)
                sleep = sleep < 0 ? left : std::min(sleep, left);
        }
        SleepInWatch(sleep);
        const qint64 woken = NowMs();
        if (stopDue > 0 && StopPending() && woken >= stopDue) {
            lastResort();
            ::_exit(0);
        }
        if (bound > 0 && woken >= bound && boundDue.load() == bound)
            BoundPassed(bound);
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
    std::thread(Watch).detach(); // for the life of the process
}

BusWaitBound::BusWaitBound(int ms) {
    if (watchPipe[1] < 0)
        return; // no watch
    boundThread = ThisThread();
    boundMs = ms;
    boundDue = NowMs() + ms;
    Wake(watchPipe[1]);
}

BusWaitBound::~BusWaitBound() {
    boundDue = 0;
}

} // namespace Process
