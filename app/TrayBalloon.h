// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// Where a balloon of `size` stands by the tray icon: above an icon in the lower half of the
// screen, below one in the upper half, its right edge a little right of the icon's centre, and
// always inside `screen`; in the screen's lower right corner when the tray reports no place.
QPoint BalloonPosition(const QRect &icon, const QSize &size, const QRect &screen);

// The time-up balloon at the tray icon, for desktops with a tray but no notification service.
// Built and laid out as soon as its text is known, so that the alert only has to show it (Qt's
// own balloon is built when asked for, tens of milliseconds late). A click or its time closes it.
class TrayBalloon : public QWidget {
    Q_OBJECT
public:
    TrayBalloon();

    // Sets the text and lays the balloon out, unshown. `body` as shown: no line breaks at its ends.
    void prepare(const QString &title, const QString &body);
    // Puts the balloon by `icon` (global coordinates; invalid when the tray reports no place).
    void place(const QRect &icon);
    // Shows it for `milliseconds`, or that long again when it is on screen.
    void popup(int milliseconds);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_closeButton;
    QTimer m_close;
};
