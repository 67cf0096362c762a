// SPDX-License-Identifier: MIT
// The window glue on an X server, through xcb; built only where xcb is.
#include "app/platform/X11Glue.h"

#include "values/KeepOnScreen.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// The XEmbed tray's manager (the first screen's, as Qt's own tray icon looks for it), known
// without asking the server at every look: once found, its window's end is told by the server
// (the manager leaving, the panel ending), and only then is the server asked again. While none
// is there, every look asks, so that a tray that comes is seen.
class TrayManagerWatch : public QAbstractNativeEventFilter {
public:
    explicit TrayManagerWatch(xcb_connection_t *connection) : m_connection(connection) {
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        m_selection = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
    }

    bool present() {
        if (m_manager == XCB_WINDOW_NONE)
            findManager();
        return m_manager != XCB_WINDOW_NONE;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (m_manager == XCB_WINDOW_NONE || type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
            static_cast<const xcb_destroy_notify_event_t *>(message)->window == m_manager)
            m_manager = XCB_WINDOW_NONE; // asked again at the next look
        return false;
    }

private:
    // The selection's owner, its window's end to be told to this connection (the bits Qt chose
    // for that window kept); none when it went in between.
    void findManager() {
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        free(owner);
        if (manager == XCB_WINDOW_NONE)
            return;
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, manager), nullptr);
        if (!attributes)
            return; // gone already
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const bool told = attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        free(attributes);
        if (!told) {
            xcb_generic_error_t *error = xcb_request_check(
                m_connection, xcb_change_window_attributes_checked(m_connection, manager,
                                                                   XCB_CW_EVENT_MASK, &mask));
            const bool gone = error != nullptr;
            free(error);
            if (gone)
                return;
        }
        m_manager = manager;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_manager = XCB_WINDOW_NONE;
};

} // namespace

// Watches the X events for the destruction of one widget's window. Qt itself destroys a window
// only when it makes a new one for the widget, or at the end; the window the widget has now
// being destroyed means another client did it, and Qt would go on drawing into nothing.
class DestroyWatch : public QAbstractNativeEventFilter {
public:
    DestroyWatch(QWidget *window, std::function<void()> handler)
        : m_window(window), m_handler(std::move(handler)) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t" || !m_window)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        if (destroyed->window == m_window->internalWinId() && m_window->internalWinId() != 0)
            m_handler();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_handler;
};

namespace X11Glue {

void KeepOffTaskbar(QWidget *window) {
    xcb_connection_t *connection = ConnectionOf(window);
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool mapped = window->windowHandle()->isExposed();
    if (!mapped)
        ::DeclareNormalForWeston(connection, id);
    AddSkipTaskbarState(connection, id, mapped);
}

std::optional<bool> MouseButtonHeld() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection() ||
        !QGuiApplication::primaryScreen())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    const bool held =
        reply && (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
    free(reply);
    return held;
}

std::optional<bool> StartSystemMove(QWidget *window, QPoint grabbed) {
    xcb_connection_t *connection = ConnectionOf(window);
    if (!connection)
        return std::nullopt;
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

std::optional<QPoint> ClientOrigin(const QWidget *window) {
    if (xcb_connection_t *connection = ConnectionOf(window))
        if (const auto native = NativeOriginNow(connection, xcb_window_t(window->winId())))
            return FromNativePixels(*native);
    return std::nullopt;
}

bool StandOnLogicalPixel(QWidget *window) {
    xcb_connection_t *connection = ConnectionOf(window);
    const QScreen *screen = window->screen();
    if (!connection || !screen)
        return true;
    const QPoint origin = screen->geometry().topLeft();
    const QPoint logical = window->geometry().topLeft();
    const QPoint wanted =
        origin + ((logical - origin).toPointF() * screen->devicePixelRatio()).toPoint();
    const auto id = xcb_window_t(window->winId());
    const auto now = NativeOriginNow(connection, id);
    if (!now || *now == wanted)
        return true;
    const uint32_t place[] = {uint32_t(wanted.x()), uint32_t(wanted.y())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
    return false;
}

void DeclareNormalForWeston(QWidget *window) {
    if (xcb_connection_t *connection = ConnectionOf(window))
        ::DeclareNormalForWeston(connection, xcb_window_t(window->winId()));
}

std::optional<QRect> Frame(const QWidget *window) {
    xcb_connection_t *connection = ConnectionOf(window);
    if (!connection)
        return std::nullopt;
    // The window manager's frame is the window's ancestor just below the root.
    xcb_window_t frame = xcb_window_t(window->winId());
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        if (!tree)
            return std::nullopt;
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
        return std::nullopt;
    const int border = 2 * geometry->border_width;
    const QPoint topLeft = FromNativePixels(QPoint(geometry->x, geometry->y));
    const QPoint bottomRight = FromNativePixels(
        QPoint(geometry->x + geometry->width + border, geometry->y + geometry->height + border));
    free(geometry);
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

bool XEmbedTrayPresent() {
    // Made at the first look and kept as long as the application: the tray may come and go until
    // its end, and a hidden window looks every second, which must not search Qt's interfaces by
    // name each time. Without an X connection there is none, for the whole run.
    static TrayManagerWatch *const watch = []() -> TrayManagerWatch * {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
            return nullptr;
        auto *made = new TrayManagerWatch(x11->connection());
        qGuiApp->installNativeEventFilter(made);
        return made;
    }();
    return watch && watch->present();
}

void OnDestroyedFromOutside(QWidget *window, std::function<void()> handler) {
    if (!ConnectionOf(window))
        return;
    // Lives as long as the application: events come until its end.
    qGuiApp->installNativeEventFilter(new DestroyWatch(window, std::move(handler)));
}

} // namespace X11Glue
