// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QPushButton;
class TMainFm;

// Where a dialog of `dialog` size opens on a main window at `main`: centred, each half dropping
// its fraction, and never left of or above the screen's origin.
QPoint CentredOn(const QRect &main, const QSize &dialog);

// Moves a dialog that is being shown so that its frame, as the window system draws it, lies
// wholly on its screen's free area: Qt centres a dialog on its parent as if it had no frame.
void KeepFrameOnScreen(QWidget *dialog);

// Room a button needs for its picture and caption in its own font, with the style's frame.
QSize ButtonNeeds(const QPushButton &button);

// What the set-time and options dialogs share: a fixed frame with a caption, above all other
// windows; closing only hides; each showing takes the main window's font and lays the controls
// out for it; the first showing is centred on the main window, later ones stay where they were
// while that is whole on the main window's monitor.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    explicit FixedDialog(TMainFm &mainFm);

protected:
    TMainFm &MainFm;

    // Runs every time the dialog becomes visible, before the first showing is placed.
    virtual void FormShow() = 0;
    // Lays the controls out again for the current font and captions, left to right.
    virtual void fitToPanel() = 0;
    // fitToPanel, then mirrored when the interface reads right to left.
    void layOutControls();
    // The dialog's font (and its text colour) := the main window's own.
    void takeMainWindowFont();

    // A designed row of controls: its top and height grow by what the rows above it grew.
    struct Row {
        int Top;
        int Height;
    };
    // Puts `widget` at `left` in `row`, `size` tall, centred in the row's height.
    static void placeInRow(QWidget *widget, int left, QSize size, Row row);

    static void makeOkButton(QPushButton *button);
    static void makeCancelButton(QPushButton *button);

    void showEvent(QShowEvent *event) override;
    // OK, Cancel, Esc and the frame's close button: the frame's place is kept for the next showing.
    void done(int result) override;
    // New captions: a visible dialog lays its controls out again for them.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the frame whole on the main window's monitor, centred on the main window at first.
    void placeWholeOnScreen();

    bool m_placed = false; // centred once
    // Where the frame stood when the dialog was last closed: some window managers (i3) take the
    // place Qt asks for at the next showing as the frame's, others as the client area's.
    std::optional<QPoint> m_leftAt;
    // Since the showing: what the window manager does with the dialog in its first moments is
    // checked, and the dialog moved back whole a few times at most.
    QElapsedTimer m_shown;
    static constexpr qint64 WindowManagerSettles = 1500; // ms
    int m_movesLeft = 0;
    QTimer m_recheck; // looks again now and then in those moments: not every move is told
};
