// SPDX-License-Identifier: MIT
#include "app/TrayBalloon.h"

#include "app/ScreenFor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr int Margin = 8;      // between the balloon and the icon or the screen's edge
constexpr int Radius = 7;      // of the rounded corners
constexpr int IconSize = 18;   // the information sign beside the title
constexpr int CloseSize = 15;  // the close button
constexpr int BodyWidth = 300; // the most a line of text takes before it wraps
} // namespace

QPoint BalloonPosition(const QRect &icon, const QSize &size, const QRect &screen) {
    QPoint at;
    if (icon.isValid()) {
        at.setX(icon.center().x() + Margin - size.width());
        at.setY(icon.center().y() > screen.center().y() ? icon.top() - Margin - size.height()
                                                        : icon.bottom() + 1 + Margin);
    } else {
        at = screen.bottomRight() - QPoint(size.width() + Margin - 1, size.height() + Margin - 1);
    }
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return at;
}

// A tool tip is always on top; said outright, because Qt's X11 window would otherwise be made
// again at its first show for the flag it adds itself, and that is the slow part of showing.
TrayBalloon::TrayBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint |
                           Qt::BypassWindowManagerHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(QToolTip::palette());
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);

    auto *sign = new QLabel(this);
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(IconSize));
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setTextFormat(Qt::PlainText);
    m_closeButton = new QPushButton(this);
    auto *close = m_closeButton;
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setIconSize(QSize(CloseSize, CloseSize));
    close->setFixedSize(CloseSize, CloseSize);
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_body->setMaximumWidth(BodyWidth);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(sign, 0, 0);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(close, 0, 2, Qt::AlignTop);
    layout->addWidget(m_body, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    m_close.setSingleShot(true);
    connect(&m_close, &QTimer::timeout, this, &QWidget::hide);
    winId(); // the window exists beforehand; showing it then only maps it
}

void TrayBalloon::prepare(const QString &title, const QString &body) {
    // Qt's own word, in the interface language once its translations are loaded.
    m_closeButton->setAccessibleName(QCoreApplication::translate("QPlatformTheme", "Close"));
    setAccessibleName(title);
    setAccessibleDescription(body);
    if (title == m_title->text() && body == m_body->text())
        return;
    m_title->setText(title);
    m_body->setText(body);
    adjustSize();
    if (isVisible())
        return; // on screen, it is laid out already
    // A hidden widget gets its layout's move and resize events, and so do its parts, at its
    // next show; they are sent now, with nothing put on screen, so that the alert only maps it.
    setAttribute(Qt::WA_DontShowOnScreen);
    show();
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

void TrayBalloon::place(const QRect &icon) {
    // No place reported: the primary screen's corner, where a tray would be.
    const QScreen *screen =
        icon.isValid() ? ScreenFor(icon.center()) : QGuiApplication::primaryScreen();
    if (screen)
        move(BalloonPosition(icon, size(), screen->availableGeometry()));
}

void TrayBalloon::popup(int milliseconds) {
    show();
    raise();
    m_close.start(milliseconds);
}

void TrayBalloon::mousePressEvent(QMouseEvent *event) {
    Q_UNUSED(event);
    hide();
}

// A one-pixel line of the text colour around the rounded shape.
void TrayBalloon::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
}

void TrayBalloon::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Radius, Radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
