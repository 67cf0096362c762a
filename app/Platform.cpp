// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef COUNTDOWN_HAVE_X11
#include <xcb/xcb.h>
#endif
#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>

namespace Platform {

void PreferPlaceableWindows() {
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

void AvoidRoundTripsPerPaint() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

#ifdef COUNTDOWN_HAVE_X11
namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t *connection, xcb_window_t window) {
    const auto cookie = xcb_get_geometry(connection, window);
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(connection, cookie, nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    return root;
}

// Adds the skip-taskbar state the way EWMH asks: to the property of a window not yet mapped,
// which the window manager reads when it maps it (Qt merges its own states into it), and by a
// message to the root window once it is mapped.
void AddSkipTaskbarState(xcb_connection_t *connection, xcb_window_t window, bool mapped) {
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    if (!mapped) {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                            &skipTaskbar);
        xcb_flush(connection);
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 1; // _NET_WM_STATE_ADD
    message.data.data32[1] = skipTaskbar;
    message.data.data32[3] = 1; // sent by a normal application
    xcb_send_event(connection, 0, RootOf(connection, window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace
#endif

namespace {

void KeepOffTaskbar(QWidget *window) {
#ifdef COUNTDOWN_HAVE_X11
    // Other platforms (offscreen among them) may still answer the X11 interface, without a server.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !window->windowHandle())
        return;
    AddSkipTaskbarState(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                        window->windowHandle()->isExposed());
#else
    Q_UNUSED(window);
#endif
}

// Watches the widget for its showing and its native window for the first exposure after it.
class TaskbarKeeper : public QObject {
public:
    explicit TaskbarKeeper(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            KeepOffTaskbar(m_window);
            m_pending = true;
            if (QWindow *handle = m_window->windowHandle(); handle && !m_watchingHandle) {
                handle->installEventFilter(this);
                m_watchingHandle = true;
            }
        } else if (watched != m_window && event->type() == QEvent::Expose && m_pending &&
                   m_window->isVisible()) {
            m_pending = false;
            KeepOffTaskbar(m_window);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_pending = false; // shown, not yet on screen
    bool m_watchingHandle = false;
};

} // namespace

void KeepOffTaskbarAtEveryShow(QWidget *window) {
    window->installEventFilter(new TaskbarKeeper(window));
}

#ifdef Q_OS_UNIX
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

void OnTerminationRequest(std::function<void()> handler) {
    if (signalPipe[0] != -1 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [handler = std::move(handler)] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        handler();
    });
    struct sigaction action {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}
#else
void OnTerminationRequest(std::function<void()>) {}
#endif

} // namespace Platform
