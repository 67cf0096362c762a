// SPDX-License-Identifier: MIT
// The windows on Unix desktops: taskbar state, window manager moves, where a window really stands,
// focus. An X server (X11 or XWayland) is asked through X11Glue; elsewhere Qt answers.
#include "app/Platform.h"

#include "app/platform/X11Glue.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace Platform {

namespace {

// Watches the widget for its showing and its native window for the first exposure after it.
class TaskbarKeeper : public QObject {
public:
    explicit TaskbarKeeper(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            X11Glue::KeepOffTaskbar(m_window);
            m_pending = true;
            if (QWindow *handle = m_window->windowHandle(); handle && !m_watchingHandle) {
                handle->installEventFilter(this);
                m_watchingHandle = true;
            }
        } else if (watched != m_window && event->type() == QEvent::Expose && m_pending &&
                   m_window->isVisible()) {
            m_pending = false;
            X11Glue::KeepOffTaskbar(m_window);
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
    return X11Glue::MouseButtonHeld().value_or(QGuiApplication::mouseButtons() != Qt::NoButton);
}

bool TrayShowsNotices() {
    return false;
}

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
    if (!DragStartsAtPress())
        if (const std::optional<bool> started = X11Glue::StartSystemMove(window, grabbed))
            return *started;
    // Qt tells the window manager where its move starts from where it thinks the window is: a
    // place it missed (the window manager moved the window unseen) would make the window jump.
    const QPoint missed = pointer - grabbed - window->mapToGlobal(QPoint());
    if (missed.manhattanLength() > 1)
        window->move(window->pos() + missed);
    return window->windowHandle() && window->windowHandle()->startSystemMove();
}

QPoint ClientOriginNow(const QWidget *window) {
    return X11Glue::ClientOrigin(window).value_or(window->geometry().topLeft());
}

bool StandOnLogicalPixel(QWidget *window) {
    return X11Glue::StandOnLogicalPixel(window);
}

void AcceptFocusFromNowOn(QWidget *window) {
    // The widget's own flags follow without a word to the window system (changing them through
    // the widget would hide the window); its native window's change sets the input hint.
    const Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowDoesNotAcceptFocus;
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
    // Qt writes the window's type again with the flags: Weston's window manager must still take
    // it for a normal window.
    X11Glue::DeclareNormalForWeston(window);
}

QString FaceDrawnFor(const QString &family) {
    return family; // fontconfig answers for an alias (Sans Serif) wherever it is drawn
}

QRect FrameNow(const QWidget *window) {
    return X11Glue::Frame(window).value_or(window->frameGeometry());
}

bool SeesReleaseAfterSystemMove() {
    return !(QGuiApplication::platformName() == QLatin1String("xcb") &&
             qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
}

void OnDestroyedFromOutside(QWidget *window, std::function<void()> handler) {
    X11Glue::OnDestroyedFromOutside(window, std::move(handler));
}

} // namespace Platform
