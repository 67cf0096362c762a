// SPDX-License-Identifier: MIT
// The windows on X11 (and XWayland): taskbar state, window manager moves, where a window really
// stands, focus. Without X11 (macOS) each falls back to what Qt says.
#include "app/Platform.h"

#include "values/KeepOnScreen.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef COUNTDOWN_HAVE_X11
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Platform {

#ifdef COUNTDOWN_HAVE_X11
namespace {

// The atoms used here, interned together the first time they are needed: all the requests go
// out before the first answer is read, one round trip to the server instead of one each.
struct KnownAtoms {
    xcb_atom_t state, skipTaskbar, wmCheck, wmName, windowType, typeUtility, typeNormal, supported,
        moveResize;
};

const KnownAtoms &Atoms(xcb_connection_t *connection) {
    static const KnownAtoms atoms = [connection] {
        const char *const names[] = {"_NET_WM_STATE",
                                     "_NET_WM_STATE_SKIP_TASKBAR",
                                     "_NET_SUPPORTING_WM_CHECK",
                                     "_NET_WM_NAME",
                                     "_NET_WM_WINDOW_TYPE",
                                     "_NET_WM_WINDOW_TYPE_UTILITY",
                                     "_NET_WM_WINDOW_TYPE_NORMAL",
                                     "_NET_SUPPORTED",
                                     "_NET_WM_MOVERESIZE"};
        constexpr int count = sizeof(names) / sizeof(names[0]);
        xcb_intern_atom_cookie_t cookies[count];
        for (int i = 0; i < count; ++i)
            cookies[i] =
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(names[i])), names[i]);
        xcb_atom_t values[count];
        for (int i = 0; i < count; ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            values[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
        }
        return KnownAtoms{values[0], values[1], values[2], values[3], values[4],
                          values[5], values[6], values[7], values[8]};
    }();
    return atoms;
}

// The root window above `window`: with one X screen, the one the connection set-up names, which
// costs no round trip; else asked of the server.
xcb_window_t RootOf(xcb_connection_t *connection, xcb_window_t window) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 1)
        return screens.data->root;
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
    const xcb_atom_t state = Atoms(connection).state;
    const xcb_atom_t skipTaskbar = Atoms(connection).skipTaskbar;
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

// The first value of a property of 32-bit items, or XCB_NONE.
uint32_t FirstValue(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    uint32_t value = XCB_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

// Whether the window manager is Weston's XWayland one, read once from its EWMH check window.
bool WindowManagerIsWeston(xcb_connection_t *connection, xcb_window_t window) {
    static const bool weston = [connection, window] {
        const xcb_window_t root = RootOf(connection, window);
        const xcb_window_t check = FirstValue(connection, root, Atoms(connection).wmCheck);
        if (check == XCB_NONE)
            return false;
        const auto cookie =
            xcb_get_property(connection, 0, check, Atoms(connection).wmName, XCB_ATOM_ANY, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
        const QByteArray name =
            reply ? QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply))
                  : QByteArray();
        free(reply);
        return name == "Weston WM";
    }();
    return weston;
}

// Weston's window manager takes a utility window (what Qt makes of a tool window) for an
// unmanaged one: never redrawn on its own, given no focus, not movable. There the window is
// declared a normal one before it is mapped; the skip-taskbar state still keeps it off lists.
void DeclareNormalForWeston(xcb_connection_t *connection, xcb_window_t window) {
    if (!WindowManagerIsWeston(connection, window))
        return;
    const xcb_atom_t type = Atoms(connection).windowType;
    if (FirstValue(connection, window, type) != Atoms(connection).typeUtility)
        return;
    const xcb_atom_t normal = Atoms(connection).typeNormal;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1,
                        &normal);
    xcb_flush(connection);
}

// The X connection of a window made on one, else null. Other platforms (offscreen among them)
// may still answer the X11 interface, without a server.
xcb_connection_t *ConnectionOf(const QWidget *window) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !window->windowHandle())
        return nullptr;
    return x11->connection();
}

// Where the window's own origin stands on its root, in device pixels, as the server says now.
std::optional<QPoint> NativeOriginNow(xcb_connection_t *connection, xcb_window_t window) {
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, RootOf(connection, window), 0, 0),
        nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint origin(reply->dst_x, reply->dst_y);
    free(reply);
    return origin;
}

} // namespace
#endif

namespace {

void KeepOffTaskbar(QWidget *window) {
#ifdef COUNTDOWN_HAVE_X11
    xcb_connection_t *connection = ConnectionOf(window);
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool mapped = window->windowHandle()->isExposed();
    if (!mapped)
        DeclareNormalForWeston(connection, id);
    AddSkipTaskbarState(connection, id, mapped);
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

bool MouseButtonHeld() {
#ifdef COUNTDOWN_HAVE_X11
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection() &&
        screen) {
        xcb_connection_t *connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        const bool held =
            reply && (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
        free(reply);
        return held;
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool TrayShowsNotices() {
    return false;
}

#ifdef COUNTDOWN_HAVE_X11
namespace {
// X speaks in device pixels; Qt scales each screen's size but keeps its origin, so a point on a
// screen is its origin plus the scaled distance from there. A point off every screen (a window
// dragged partly past the edge) is taken on the screen it is nearest to.
QPoint FromNativePixels(QPoint native) {
    const QScreen *nearest = nullptr;
    qint64 shortest = -1;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 distance = SquaredDistance(
            native, QRect(area.topLeft(), area.size() * screen->devicePixelRatio()));
        if (shortest < 0 || distance < shortest) {
            shortest = distance;
            nearest = screen;
        }
    }
    if (!nearest)
        return native;
    const QPoint origin = nearest->geometry().topLeft();
    return origin + ((native - origin).toPointF() / nearest->devicePixelRatio()).toPoint();
}
} // namespace
#endif

#ifdef COUNTDOWN_HAVE_X11
namespace {

// Whether the window manager says it moves windows for their programs (_NET_SUPPORTED).
bool WindowManagerMoves(xcb_connection_t *connection, xcb_window_t root) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, Atoms(connection).supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr);
    if (!reply)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    const bool moves =
        std::find(atoms, atoms + count, Atoms(connection).moveResize) != atoms + count;
    free(reply);
    return moves;
}

} // namespace
#endif

bool DragStartsAtPress() {
    return QGuiApplication::platformName() != QLatin1String("xcb") || !SeesReleaseAfterSystemMove();
}

// At the press Qt's own request serves: the pointer is where the program last heard of it. Once
// the pointer has gone on, Qt would name that old place, against wherever the server has the
// window by then, and the window would lag behind the pointer by the way it went. So the window
// first catches up with the pointer (the window manager is asked to move it before it is asked
// to start its move, and handles the two in that order), and the move starts where the pointer
// is on the server.
bool StartSystemMove(QWidget *window, QPoint grabbed, QPoint pointer) {
#ifdef COUNTDOWN_HAVE_X11
    xcb_connection_t *connection = ConnectionOf(window);
    if (connection && !DragStartsAtPress()) {
        const auto id = xcb_window_t(window->winId());
        const xcb_window_t root = RootOf(connection, id);
        if (!WindowManagerMoves(connection, root))
            return false;
        xcb_query_pointer_reply_t *now =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        if (!now)
            return false;
        const QPoint at(now->root_x, now->root_y);
        free(now);
        window->move(FromNativePixels(at) - grabbed);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = Atoms(connection).moveResize;
        message.data.data32[0] = uint32_t(at.x());
        message.data.data32[1] = uint32_t(at.y());
        message.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
        message.data.data32[3] = XCB_BUTTON_INDEX_1;
        message.data.data32[4] = 1; // asked by an application
        // The button's implicit grab is the program's: the window manager takes the pointer.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_send_event(connection, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
        return true;
    }
#endif
    // Qt tells the window manager where its move starts from where it thinks the window is: a
    // place it missed (the window manager moved the window unseen) would make the window jump.
    const QPoint missed = pointer - grabbed - window->mapToGlobal(QPoint());
    if (missed.manhattanLength() > 1)
        window->move(window->pos() + missed);
    return window->windowHandle() && window->windowHandle()->startSystemMove();
}

QPoint ClientOriginNow(const QWidget *window) {
#ifdef COUNTDOWN_HAVE_X11
    if (xcb_connection_t *connection = ConnectionOf(window))
        if (const auto native = NativeOriginNow(connection, xcb_window_t(window->winId())))
            return FromNativePixels(*native);
#endif
    return window->geometry().topLeft();
}

void StandOnLogicalPixel(QWidget *window) {
#ifdef COUNTDOWN_HAVE_X11
    xcb_connection_t *connection = ConnectionOf(window);
    const QScreen *screen = window->screen();
    if (!connection || !screen)
        return;
    const QPoint origin = screen->geometry().topLeft();
    const QPoint logical = window->geometry().topLeft();
    const QPoint wanted =
        origin + ((logical - origin).toPointF() * screen->devicePixelRatio()).toPoint();
    const auto id = xcb_window_t(window->winId());
    const auto now = NativeOriginNow(connection, id);
    if (!now || *now == wanted)
        return;
    const uint32_t place[] = {uint32_t(wanted.x()), uint32_t(wanted.y())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void AcceptFocusFromNowOn(QWidget *window) {
    // The widget's own flags follow without a word to the window system (changing them through
    // the widget would hide the window); its native window's change sets the input hint.
    const Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowDoesNotAcceptFocus;
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
#ifdef COUNTDOWN_HAVE_X11
    // Qt writes the window's type again with the flags: Weston's window manager must still take
    // it for a normal window.
    if (xcb_connection_t *connection = ConnectionOf(window))
        DeclareNormalForWeston(connection, xcb_window_t(window->winId()));
#endif
}

QRect FrameNow(const QWidget *window) {
    const QRect qtFrame = window->frameGeometry();
#ifdef COUNTDOWN_HAVE_X11
    xcb_connection_t *connection = ConnectionOf(window);
    if (!connection)
        return qtFrame;
    // The window manager's frame is the window's ancestor just below the root.
    xcb_window_t frame = xcb_window_t(window->winId());
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        if (!tree)
            return qtFrame;
        const bool top = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (top)
            break;
        frame = parent;
    }
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr);
    if (!geometry)
        return qtFrame;
    const int border = 2 * geometry->border_width;
    const QPoint topLeft = FromNativePixels(QPoint(geometry->x, geometry->y));
    const QPoint bottomRight = FromNativePixels(
        QPoint(geometry->x + geometry->width + border, geometry->y + geometry->height + border));
    free(geometry);
    return QRect(topLeft, bottomRight - QPoint(1, 1));
#else
    return qtFrame;
#endif
}

bool SeesReleaseAfterSystemMove() {
    return !(QGuiApplication::platformName() == QLatin1String("xcb") &&
             qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
}

} // namespace Platform
