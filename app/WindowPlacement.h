// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QMouseEvent;
class QMoveEvent;
class QTimer;
class QWidget;

// Where a borderless window stands, as the user chose it: dragged by a part of it (`handle`),
// through the window manager where it can, kept whole on the monitors, and opened where it was
// saved. It watches the window and the handle (an event filter, as KeepReachable is), so the
// window itself only says where it opens and asks where a save puts it.
//
// Its states, and what moves between them:
//
//   opened ──(the window manager moves it within 2 s)──> asked once more ──> opened
//     │           (i3's offset is undone; mutter's own place below its bar is kept, 0.5 s on)
//     │ left press on the handle
//     v
//   pressed ──(release: a tap, nothing moves)──> opened
//     │ the pointer goes startDragDistance with the button held (or at once where the drag
//     │ starts at the press)
//     v
//   dragging: the window manager's move (or the program's own, following the pointer)
//     │ the window stands still for the settle time (m_dragSettle), or the release is seen
//     v
//   settling: button still held? ──> dragging. Pushed back onto a monitor? ──> settling again
//     │ (at most MostPushes). Not on its logical pixel? ──> settling again (MostPixelTries).
//     v
//   ended: the place is chosen and dragEnded is sent. Where the release was never seen, a move
//          that comes later is the same drag going on (m_dragMayGoOn) ──> dragging.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget *window, QWidget *handle);

    // Opens the window at `saved`, or, where that would put it partly or wholly off the screens (a
    // monitor was removed since, a scale changed, a hand edit), whole on the nearest monitor.
    // Returns where it opened.
    QPoint openAt(QPoint saved);
    // Pushes the window back onto its screen, as after a drag.
    void keepOnScreen();
    // The window changed its size: larger digits must not leave it hanging off its monitor.
    void keepOnScreenAfterResize();
    // Where the window stands as the user chose it: where it opened, or where a drag left it.
    QPoint chosenPosition() const { return m_chosenPosition; }
    // Ends a drag still settling (Exit chosen right after letting go, the session ending) where
    // the window stands, kept on the screen, takes a place the window manager chose at the show,
    // and returns what a save writes.
    QPoint settleForSave();

signals:
    // A drag has ended, the window standing where the user left it.
    void dragEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressed(const QMouseEvent *mouse);
    void moved(const QMouseEvent *mouse);
    void released();
    void windowMoved(const QMoveEvent *event);
    void beginDrag(QPoint pointer);
    void dragSettled();
    void followRefusedMove();
    QPoint standingNow() const;
    void keepWindowManagersPlace();

    QWidget *m_window;
    QWidget *m_handle;
    QPoint m_dragOffset;       // where the handle was grabbed, relative to the window
    QPoint m_pressedAt;        // where the button went down, on the screen
    bool m_pressed = false;    // the left button is down on the handle, no drag begun yet
    bool m_dragging = false;   // from the press until the window stands still on the screen
    bool m_systemMove = false; // the window manager moves the window for this drag
    // The drag's end was only guessed (the release was not seen): a later move is the same drag.
    bool m_dragMayGoOn = false;
    // Checks, once the window stops moving, whether the button is still held: a window manager
    // that moves the window may never pass the release on.
    QTimer *m_dragSettle = nullptr;
    // Pushes back onto the screen that one drag may try: a compositor refuses them while it holds
    // the window, and one that refused them for ever must not keep the program busy (two minutes).
    static constexpr int MostPushes = 480;
    int m_pushesLeft = MostPushes;
    // Requests to stand on the device pixel of its position, a second's worth.
    static constexpr int MostPixelTries = 4;
    int m_pixelTriesLeft = MostPixelTries;
    QPoint m_chosenPosition; // what a save writes: the window manager's own offsets never count
    bool m_placeOnceMore =
        false; // opened: asked for its place again if the window manager moves it
    std::optional<QPoint> m_placedByWindowManager; // its own place, when asked once more
    static constexpr int WindowManagerOffset = 8;  // px: a border's width, not a panel's
};
