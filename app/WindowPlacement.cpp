// SPDX-License-Identifier: MIT
#include "app/WindowPlacement.h"

#include "app/Guard.h"
#include "app/Platform.h"
#include "values/KeepOnScreen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Every monitor, with the part free of panels (which may stand above the window and hold the tray
// icon), the primary first.
QList<Monitor> Monitors() {
    QList<Monitor> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors.append(Monitor{screen->geometry(), screen->availableGeometry()});
    return monitors;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, QWidget *handle)
    : QObject(window), m_window(window), m_handle(handle) {
    m_dragSettle = new QTimer(this);
    m_dragSettle->setSingleShot(true);
    m_dragSettle->setInterval(250);
    connect(m_dragSettle, &QTimer::timeout, this, &WindowPlacement::dragSettled);
    window->installEventFilter(this);
    handle->installEventFilter(this);
}

QPoint WindowPlacement::openAt(QPoint saved) {
    const QPoint placed = KeepOnMonitors(saved, m_window->size(), Monitors());
    m_window->move(placed);
    m_chosenPosition = placed;
    // Only the window manager's first answer to the show counts, not a later move by the user.
    m_placeOnceMore = true;
    QTimer::singleShot(2000, this, [this] { m_placeOnceMore = false; });
    return placed;
}

// Onto the nearest monitor, whole: a window dropped on a second monitor stays there, one dropped
// where no monitor shows goes to the closest place that one does.
void WindowPlacement::keepOnScreen() {
    m_window->move(KeepOnMonitors(m_window->pos(), m_window->frameGeometry().size(), Monitors()));
}

void WindowPlacement::keepOnScreenAfterResize() {
    if (!m_window->isVisible())
        return;
    const QPoint before = m_window->pos();
    keepOnScreen();
    if (m_window->pos() != before)
        m_chosenPosition = m_window->pos();
}

QPoint WindowPlacement::settleForSave() {
    if (m_dragging) {
        Guarded([this] { keepOnScreen(); });
        m_chosenPosition = m_window->pos();
    }
    keepWindowManagersPlace(); // an exit right after the start
    // Not the window's x and y: a window manager that offsets the window (i3 by its border) would
    // move it a little at every run that nobody moved it in.
    return m_chosenPosition;
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Move)
        windowMoved(static_cast<QMoveEvent *>(event));
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A press soon after the one before comes as a double-click, with no press of its own: it
    // still starts a drag.
    case QEvent::MouseButtonDblClick:
        pressed(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        moved(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        released();
        break;
    default:
        break;
    }
    return false;
}

// Dragging the handle moves the window, through the window manager where it can; the right
// button is left to the context menu.
void WindowPlacement::pressed(const QMouseEvent *mouse) {
    if (mouse->button() == Qt::RightButton)
        return;
    // Taken from the event itself: the window manager may have moved the window (above its
    // taskbar, say, or into its frame) without Qt knowing where it now stands.
    m_dragOffset = m_handle->mapTo(m_window, mouse->position().toPoint());
    m_pressedAt = mouse->globalPosition().toPoint();
    m_pressed = true;
    if (Platform::DragStartsAtPress())
        beginDrag(m_pressedAt);
}

// A drag begins once the pointer has gone a little way with the button held, where a tap could
// otherwise leave the window following the pointer (see Platform::DragStartsAtPress).
void WindowPlacement::moved(const QMouseEvent *mouse) {
    const QPoint pointer = mouse->globalPosition().toPoint();
    if (m_pressed && (mouse->buttons() & Qt::LeftButton) &&
        (pointer - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        beginDrag(pointer);
    if (m_dragging && !m_systemMove)
        m_window->move(pointer - m_dragOffset);
}

void WindowPlacement::beginDrag(QPoint pointer) {
    m_pressed = false;
    m_dragging = true;
    m_placeOnceMore = false;
    m_placedByWindowManager.reset();
    m_dragMayGoOn = false;
    m_pushesLeft = MostPushes;
    m_pixelTriesLeft = MostPixelTries;
    m_systemMove = Platform::StartSystemMove(m_window, m_dragOffset, pointer);
    m_dragSettle->start();
}

// A release ends the program's own move. During the window manager's move Qt may report a release
// as the move begins, and some window managers keep the real one: the end is judged by dragSettled.
void WindowPlacement::released() {
    m_pressed = false;
    if (m_dragging && !m_systemMove)
        dragSettled();
}

// While the window moves in a drag, or settles after it, the end waits for it to stand still.
void WindowPlacement::windowMoved(const QMoveEvent *event) {
    if (m_dragMayGoOn && event->spontaneous() && !m_dragging) {
        m_dragging = true; // a pause in the drag looked like its end
        m_pixelTriesLeft = MostPixelTries;
    }
    if (m_dragging) {
        m_dragSettle->start();
    } else if (m_placeOnceMore && event->spontaneous()) {
        // Some window managers (i3) put a new window a little off the place it asked for, and
        // honour the same request made again; those that keep windows in their work area answer
        // it with the same place.
        m_placeOnceMore = false;
        if (m_window->pos() != m_chosenPosition) {
            m_placedByWindowManager = m_window->pos();
            m_window->move(m_chosenPosition);
            QTimer::singleShot(500, this, &WindowPlacement::keepWindowManagersPlace);
        }
    }
}

// A window manager that keeps a place of its own (mutter: below its top bar, which Qt does not
// know of with two monitors) answers the second request as the first, or not at all. That place
// is then where the window stands, and what a save writes.
void WindowPlacement::keepWindowManagersPlace() {
    if (!m_placedByWindowManager || m_dragging)
        return;
    const QPoint standing = standingNow();
    // Only a place well away from the one asked for: a window manager's border offset (i3's) is
    // never taken, even from one too busy to have answered yet.
    const int away = (standing - m_chosenPosition).manhattanLength();
    if (standing == *m_placedByWindowManager && away > WindowManagerOffset) {
        if (m_window->pos() != standing)
            m_window->move(standing); // Qt still believed the refused request
        m_chosenPosition = standing;
    }
    m_placedByWindowManager.reset();
}

// A compositor that still holds the window in its move (the button held, out of the program's
// sight) refuses the push back onto the screen, and Qt then believes the window stands where it
// was pushed. Learning where it really stands makes the next settle push again, until the
// release lets a push through.
void WindowPlacement::followRefusedMove() {
    if (const QPoint standing = standingNow(); standing != m_window->pos())
        m_window->move(standing);
}

// Where the window stands, as the window system says now (Qt hears of some moves late or never).
QPoint WindowPlacement::standingNow() const {
    return m_window->pos() + (Platform::ClientOriginNow(m_window) - m_window->geometry().topLeft());
}

// The drag ends once the window stands still with no button held: the window is pushed back onto
// the screen, and once the window manager has answered that push (placing it above its taskbar,
// say) without moving it off the screen again, that place is kept at once.
void WindowPlacement::dragSettled() {
    if (!m_dragging)
        return;
    const bool releaseSeen = !m_systemMove || Platform::SeesReleaseAfterSystemMove();
    if (releaseSeen && Platform::MouseButtonHeld()) {
        m_dragSettle->start();
        return;
    }
    if (!releaseSeen)
        followRefusedMove();
    const QPoint before = m_window->pos();
    Guarded([this] { keepOnScreen(); });
    if (m_window->pos() != before && m_pushesLeft-- > 0) {
        m_dragSettle->start();
        return;
    }
    // A compositor still holding the window (XWayland at 200 %) refuses that move as it refuses a
    // push: asked again at the next settle, for a few, so that what is saved is where it stands.
    if (!Platform::StandOnLogicalPixel(m_window) && m_pixelTriesLeft-- > 0) {
        m_dragSettle->start();
        return;
    }
    m_dragging = false;
    m_dragMayGoOn = !releaseSeen;
    m_dragSettle->stop();
    m_chosenPosition = m_window->pos();
    emit dragEnded();
}
